// page-panel.js: the panel of keys beside the canvas. One line per key (two keys share a line
// when they move one value both ways); each line shows the state its key changes, and each
// key is a button that sends the key, repeating while held as a key on a keyboard does.

// GLFW's key codes: letters and digits are their upper-case ASCII codes.
const Key = {
  ESCAPE: 256, RIGHT: 262, LEFT: 263, DOWN: 264, UP: 265, HOME: 268, END: 269,
  letter: (c) => c.toUpperCase().charCodeAt(0),
};
const SHIFT = 1;  // GLFW_MOD_SHIFT

// How a line shows its value: the text, and whether the value reads as "off" (greyed).
const onOff = { show: (flag) => (flag ? 'on' : 'off'), isOff: (flag) => !flag };
const shownHidden = { show: (hidden) => (hidden ? 'hidden' : 'shown'), isOff: (hidden) => hidden };
const runningStopped = { show: (running) => (running ? 'running' : 'stopped'), isOff: (running) => !running };
const number = (show) => ({ show, isOff: () => false });

// `digits` places, and a value that rounds to zero shows as zero, never as "-0.00".
const fixed = (value, digits) => (Math.round(value * 10 ** digits) / 10 ** digits + 0).toFixed(digits);
const signedFixed = (value, digits) => {
  const text = fixed(value, digits);
  return text.startsWith('-') ? text : `+${text}`;
};

// `state` names the member of the program's state (Module.onDemoState) shown on the line.
const panelLines = [
  { keys: [['E', Key.letter('e')]], label: 'Emissive light', state: 'emissive', ...onOff },
  { keys: [['A', Key.letter('a')]], label: 'Ambient light', state: 'ambient', ...onOff },
  { keys: [['D', Key.letter('d')]], label: 'Diffuse light', state: 'diffuse', ...onOff },
  { keys: [['S', Key.letter('s')]], label: 'Specular light', state: 'specular', ...onOff },
  { keys: [['V', Key.letter('v')]], label: 'Local viewer', state: 'localViewer', ...onOff },
  { keys: [['1', Key.letter('1')]], label: 'Light 1 (left)', state: 'light1', ...onOff },
  { keys: [['2', Key.letter('2')]], label: 'Light 2 (middle)', state: 'light2', ...onOff },
  { keys: [['3', Key.letter('3')]], label: 'Light 3 (right)', state: 'light3', ...onOff },
  { keys: [['4', Key.letter('4')]], label: 'Light 4 (spotlight)', state: 'light4', ...onOff },
  { keys: [['W', Key.letter('w')]], label: 'Wireframe', state: 'wireframe', ...onOff },
  { keys: [['C', Key.letter('c')]], label: 'Back-face culling', state: 'cullBackFaces', ...onOff },
  { keys: [['Q', Key.letter('q')]], label: 'Objects besides floor and wall', state: 'hideObjects',
    ...shownHidden },
  { keys: [['M', Key.letter('m'), SHIFT], ['m', Key.letter('m')]], label: 'Mesh resolution',
    state: 'meshResolution', ...number((n) => String(n)) },
  { keys: [['F', Key.letter('f'), SHIFT], ['f', Key.letter('f')]], label: 'Animation step',
    state: 'animationStep', ...number((step) => step.toPrecision(3)) },
  { keys: [['R', Key.letter('r')]], label: 'Animation', state: 'runAnimation', ...runningStopped },
  { keys: [['G', Key.letter('g')]], label: 'Shading model', state: 'shadingModel',
    ...number((name) => name) },
  { keys: [['\u2190', Key.LEFT], ['\u2192', Key.RIGHT]], label: 'Camera azimuth',
    state: 'cameraAzimuth', ...number((a) => fixed(a, 2)) },
  { keys: [['\u2191', Key.UP], ['\u2193', Key.DOWN]], label: 'Camera elevation',
    state: 'cameraElevation', ...number((e) => fixed(e, 2)) },
  { keys: [['Home', Key.HOME], ['End', Key.END]], label: 'Camera distance',
    state: 'cameraZoom', ...number((z) => signedFixed(z, 1)) },
];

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
  // Builds the panel into `element`; `pressKey(code, mods)` sends a key to the program.
  constructor(element, pressKey) {
    this.element = element;
    this.outputs = [];
    for (const line of panelLines) {
      const label = document.createElement('span');
      label.textContent = line.label;
      const value = document.createElement('output');
      value.dataset.state = line.state;
      this.outputs.push({ line, value });
      const row = document.createElement('div');
      row.className = 'row';
      line.keys.forEach(([name, code, mods = 0], i) => {
        row.appendChild(keyButton(name, () => pressKey(code, mods), i === 0 ? [label, value] : []));
      });
      element.appendChild(row);
    }
    this.setLive(false);
  }

  // The program's state, as Module.onDemoState hands it over.
  show(state) {
    const values = { ...state, light1: state.lights[0], light2: state.lights[1],
                     light3: state.lights[2], light4: state.lights[3] };
    for (const { line, value } of this.outputs) {
      value.textContent = line.show(values[line.state]);
      value.classList.toggle('off', line.isOff(values[line.state]));
    }
  }

  // Live while the demo runs; before it starts and after it ends the buttons do nothing, and
  // look so.
  setLive(live) {
    for (const button of this.element.querySelectorAll('button')) button.disabled = !live;
  }
}
