// page-panel.js: the panel of keys beside the canvas. One line per key (two keys share a line
// when they move one value both ways); each line shows the state its key changes, and each
// key is a button that sends the key, repeating while held as a key on a keyboard does.

// The lines come with the program's parameter table (app/KeyPanelLines.h, in the table's
// "keyLines"): the entry each line shows, its label, and its keys with their GLFW codes. Each
// line's value is marked with its entry's name (data-parameter). The values are the table's,
// read once for both panels whenever the program's state changes.

// `digits` places, and a value that rounds to zero shows as zero, never as "-0.00".
const fixed = (value, digits) => (Math.round(value * 10 ** digits) / 10 ** digits + 0).toFixed(digits);

// The text a line shows for its entry's value, and whether it reads as "off" (greyed).
function shownValue(line, entry, value, text) {
  const { shown } = line;
  if (entry.kind === 'switch') {
    const on = value[0] !== 0;
    return { text: on ? shown.on : shown.off, off: on === shown.greyedWhenOn };
  }
  if (entry.kind === 'choice') {
    return { text: entry.options.find((o) => o.name === text)?.label ?? text, off: false };
  }
  let number = String(value[0]);
  if (shown.significantDigits >= 0) number = value[0].toPrecision(shown.significantDigits);
  if (shown.digits >= 0) number = fixed(value[0], shown.digits);
  return { text: shown.sign && !number.startsWith('-') ? `+${number}` : number, off: false };
}

// --- A held button ------------------------------------------------------------------------
// Held, a button presses its key at once, again after repeatDelayMs, and then every
// repeatIntervalMs, about 30 times a second. The presses are counted from the time held, not
// from timer ticks, which a busy page delays (a slow frame holds back every timer): each tick
// sends as many presses as the time since the press was handled calls for, and the release as
// many as the time between the two events calls for. (A page busy drawing may handle a short
// tap long after it happened; counted from the tap's own time, it would seem held for long.)
export const repeatDelayMs = 400;
export const repeatIntervalMs = 33;

export function pressesForHold(heldMs) {
  return heldMs < repeatDelayMs ? 1 : 2 + Math.floor((heldMs - repeatDelayMs) / repeatIntervalMs);
}

// When press number `index` (from 0) is due, in ms after the button went down.
function pressDueAt(index) {
  return index === 0 ? 0 : repeatDelayMs + (index - 1) * repeatIntervalMs;
}

// The hold ends on any release, wherever the pointer is; when the pointer leaves the button;
// when the browser takes the pointer over (pointercancel: a touch that turned into a scroll);
// and when the window loses the focus.
function repeatWhileHeld(button, press) {
  let hold = null;  // { pointerId, downAt: the event's time, handledAt, sent, timer }
  const catchUp = (heldMs) => {
    for (const due = pressesForHold(heldMs); hold.sent < due; ++hold.sent) press();
  };
  const tick = () => {
    catchUp(performance.now() - hold.handledAt);
    const next = hold.handledAt + pressDueAt(hold.sent);
    hold.timer = setTimeout(tick, Math.max(0, next - performance.now()));
  };
  const end = (event) => {
    if (!hold || (event.pointerId !== undefined && event.pointerId !== hold.pointerId)) return;
    catchUp(event.timeStamp === undefined ? performance.now() - hold.handledAt
                                          : event.timeStamp - hold.downAt);
    clearTimeout(hold.timer);
    hold = null;
    for (const type of ['pointerup', 'pointercancel']) window.removeEventListener(type, end, true);
  };
  button.addEventListener('pointerdown', (event) => {
    if (hold || event.button !== 0) return;
    event.preventDefault();  // keeps the focus where it was: on the canvas, if there
    // A touch is captured by the element it began on, which would keep pointerleave away.
    if (button.hasPointerCapture(event.pointerId)) button.releasePointerCapture(event.pointerId);
    hold = { pointerId: event.pointerId, downAt: event.timeStamp, handledAt: performance.now(),
             sent: 0, timer: null };
    for (const type of ['pointerup', 'pointercancel']) window.addEventListener(type, end, true);
    tick();
  });
  button.addEventListener('pointerleave', end);
  button.addEventListener('contextmenu', (event) => event.preventDefault());  // a long touch
  window.addEventListener('blur', () => end({}));
  button.addEventListener('click', (event) => {
    if (event.detail === 0) press();  // Enter or Space on the focused button
  });
}

// --- The panel --------------------------------------------------------------------------------
function keyButton(name, press, content) {
  const button = document.createElement('button');
  button.type = 'button';
  button.dataset.key = name;
  const kbd = document.createElement('kbd');
  kbd.textContent = name;
  button.append(kbd, ...content);
  repeatWhileHeld(button, press);
  return button;
}

export class Panel {
  // Builds the panel into `element` from the program's table (page-params.js reads it);
  // `pressKey(code, mods)` sends a key to the program.
  constructor(element, pressKey, { parameters, keyLines }) {
    this.element = element;
    this.outputs = [];
    element.replaceChildren();
    for (const line of keyLines) {
      const index = parameters.findIndex((p) => p.name === line.parameter);
      const label = document.createElement('span');
      label.textContent = line.label;
      const value = document.createElement('output');
      value.dataset.parameter = line.parameter;
      this.outputs.push({ line, entry: parameters[index], index, value });
      const row = document.createElement('div');
      row.className = 'row';
      line.keys.forEach(({ shown, code, mods }, i) => {
        row.appendChild(keyButton(shown, () => pressKey(code, mods), i === 0 ? [label, value] : []));
      });
      element.appendChild(row);
    }
  }

  // The table's values, as PhongWebParameterValues hands them over: {values, texts}.
  show({ values, texts }) {
    for (const { line, entry, index, value } of this.outputs) {
      const { text, off } = shownValue(line, entry, values[index], texts[index]);
      value.textContent = text;
      value.classList.toggle('off', off);
    }
  }

  // Live while the demo runs; after it ends the buttons do nothing, and look so.
  setLive(live) {
    for (const button of this.element.querySelectorAll('button')) button.disabled = !live;
  }
}
