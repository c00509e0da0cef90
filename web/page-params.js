// page-params.js: the parameter panel, built from the program's parameter table
// (app/ParameterTable.h, handed over by web/WebParameters.cpp), never laid out by hand.
//
// One folded group per heading of the table (a light, a material, the camera...), one line
// per entry: a number has a slider and a field, a colour a colour picker and a field, a
// position or a direction a slider per component and a field, a switch a check box, a choice
// (the shading model) a list of its options; each line
// has its reset button, and the panel one for everything. A field takes the text a student
// types ("0.4 0.4 0.13" for a colour); the table decides what it means, clamps it into range
// or refuses it, and its sentence shows under the line. The panel writes nothing itself: it
// shows what the program holds, read again whenever the program's state changes, whichever
// panel or key changed it.
import {
  callProgram, excerpt, ProgramStopped, textProblem, unlessStopped, useTextLimits,
} from './page-program.js';

// The program's side: each call goes through the page's one way into the program
// (page-program.js), and Module.ccall copies the texts both ways.
const call = callProgram;
export const program = {
  table: () => JSON.parse(call('PhongWebParameterTable', 'string', [], [])),
  values: () => JSON.parse(call('PhongWebParameterValues', 'string', [], [])),
  set: (name, text) => JSON.parse(call('PhongWebSetParameter', 'string', ['string', 'string'],
                                       [name, text])),
  reset: (name) => call('PhongWebResetParameter', null, ['string'], [name]),
  resetAll: () => call('PhongWebResetAllParameters', null, [], []),
  checkLinkValue: (name, text) => call('PhongWebCheckLinkValue', 'string', ['string', 'string'],
                                       [name, text]),
  linkState: () => call('PhongWebLinkState', 'string', [], []),
  placeProbeAt: (text) => call('PhongWebPlaceProbeAt', null, ['string'], [text]),  // '': off
  pressKey: (key, mods) => call('PhongWebPressKey', null, ['number', 'number'], [key, mods]),
};

const componentNames = ['x', 'y', 'z'];

// A colour of components in 0..1 as the colour picker's #rrggbb, and back.
function hexOfColour(rgb) {
  const byte = (c) => Math.round(Math.min(Math.max(c, 0), 1) * 255).toString(16).padStart(2, '0');
  return `#${rgb.map(byte).join('')}`;
}
function colourOfHex(hex) {
  return [1, 3, 5].map((i) => Number.parseInt(hex.slice(i, i + 2), 16) / 255);
}

function element(tag, properties = {}, children = []) {
  const node = document.createElement(tag);
  Object.assign(node, properties);
  node.append(...children);
  return node;
}

function slider(entry, id) {
  return element('input', { type: 'range', id, min: entry.min, max: entry.max, step: entry.step,
                            className: 'slider' }, []);
}

// One line of the panel: its controls, and how it shows a value read from the program.
function entryLine(entry, index, write, reset) {
  const id = `param-${index}`;
  const line = element('div', { className: 'param' });
  line.dataset.name = entry.name;
  line.dataset.kind = entry.kind;
  const unit = entry.unit ? ` (${entry.unit})` : '';
  const label = element('label', { htmlFor: id, textContent: `${entry.label}${unit}` });
  const controls = element('div', { className: 'controls' });
  const note = element('p', { className: 'note', hidden: true });
  note.setAttribute('role', 'status');
  const resetButton = element('button', { type: 'button', className: 'reset', textContent: 'Reset' });
  resetButton.setAttribute('aria-label', `Reset ${entry.label}, ${entry.group}`);
  resetButton.addEventListener('click', () => reset(entry.name));
  let show;
  let shownText = '';  // the value as the program last showed it

  if (entry.kind === 'switch') {
    const box = element('input', { type: 'checkbox', id });
    box.addEventListener('change', () => write(entry.name, box.checked ? 'on' : 'off', note));
    controls.append(box);
    show = (value) => { box.checked = value[0] !== 0; };
  } else if (entry.kind === 'choice') {
    const list = element('select', { id, className: 'choice' },
                         entry.options.map((o) => element('option', { value: o.name, textContent: o.label })));
    list.addEventListener('change', () => write(entry.name, list.value, note));
    controls.append(list);
    show = (value, text) => { list.value = text; };
  } else {
    const field = element('input', { type: 'text', id, className: 'value', spellcheck: false,
                                     autocomplete: 'off' });
    field.inputMode = entry.kind === 'integer' ? 'numeric' : 'text';
    field.addEventListener('change', () => {
      write(entry.name, field.value, note);
      field.value = field.dataset.shown;  // as the table took it, or the old value if refused
    });
    field.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') field.blur();  // back to the value the program holds
    });
    field.addEventListener('blur', () => { field.value = field.dataset.shown ?? field.value; });
    let inputs = [];
    if (entry.kind === 'colour') {
      const picker = element('input', { type: 'color', className: 'picker' });
      picker.setAttribute('aria-label', `${entry.label}, ${entry.group}: colour picker`);
      picker.addEventListener('input', () => write(entry.name, colourOfHex(picker.value).join(' '), note));
      controls.append(picker);
      inputs = [{ show: (value) => { picker.value = hexOfColour(value); } }];
    } else {
      const count = entry.kind === 'position' || entry.kind === 'direction' ? 3 : 1;
      const sliders = [];
      for (let c = 0; c < count; ++c) {
        const s = slider(entry, `${id}-slider-${c}`);
        const name = count > 1 ? ` ${componentNames[c]}` : '';
        s.setAttribute('aria-label', `${entry.label}${name}${unit}, ${entry.group}: slider`);
        s.addEventListener('input', () => write(entry.name, sliders.map((t) => t.value).join(' '), note));
        sliders.push(s);
      }
      controls.append(...sliders);
      inputs = [{ show: (value) => sliders.forEach((s, c) => { s.value = value[c]; }) }];
    }
    controls.append(field);
    show = (value, text) => {
      shownText = text;
      for (const input of inputs) input.show(value);
      field.dataset.shown = text;
      if (document.activeElement !== field) field.value = text;  // not while being typed in
    };
  }
  controls.append(resetButton);
  line.append(label, controls, note);
  return { line, show, note, shown: () => shownText };
}

export class ParamsPanel {
  // Builds the panel into `container` from the program's table, once the program runs;
  // `warn(text)` says what the page refuses itself, among the program's messages.
  constructor(container, warn) {
    this.container = container;
    this.warn = warn;
    this.table = program.table();  // the key panel is built from it too
    const { parameters, shadingModel, probeLink, textLimits } = this.table;
    useTextLimits(textLimits);
    this.parameters = parameters;
    this.shadingModelParameter = shadingModel;
    this.probeLinkName = probeLink;
    this.lines = [];
    const write = (name, text, note) => this.write(name, text, note);
    const reset = (name) => unlessStopped(() => program.reset(name));
    const resetAll = Object.assign(document.createElement('button'), {
      type: 'button', className: 'reset-all', textContent: 'Reset all parameters' });
    resetAll.addEventListener('click', () => unlessStopped(() => program.resetAll()));
    container.replaceChildren(resetAll);
    let group = null;
    parameters.forEach((entry, index) => {
      if (!group || group.heading !== entry.group) {
        const details = document.createElement('details');
        details.append(Object.assign(document.createElement('summary'), { textContent: entry.group }));
        details.dataset.group = entry.group;
        details.addEventListener('toggle', () => this.refresh());
        container.append(details);
        group = { heading: entry.group, details };
      }
      const made = entryLine(entry, index, write, reset);
      group.details.append(made.line);
      this.lines.push(made);
    });
    this.refresh();
  }

  // Writes a value through the table, and shows its note or refusal under the line (the
  // program has put the same sentence among the messages). A text the program cannot be given
  // is refused here, in the same words, and said among the messages too.
  write(name, text, note) {
    const problem = textProblem(text);
    let sentence;
    let accepted = false;
    if (problem) {
      const index = this.parameters.findIndex((p) => p.name === name);
      sentence = `"${excerpt(text)}" ${problem}; ${name} keeps ${this.lines[index].shown()}.`;
      this.warn(sentence);
    } else {
      let result;
      try {
        result = program.set(name, text);
      } catch (error) {
        if (error instanceof ProgramStopped) return;  // the page says so over the canvas
        throw error;
      }
      sentence = result.message.replace(/^ParameterTable: /, '').trim();
      accepted = result.accepted;
    }
    note.textContent = sentence;
    note.hidden = sentence === '';
    note.classList.toggle('refused', !accepted);
  }

  // Shows the values the program holds now, and returns them ({values, texts}), or null once
  // the program has stopped (the panel shows the last values).
  refresh() {
    let current;
    try {
      current = program.values();
    } catch (error) {
      if (error instanceof ProgramStopped) return null;
      throw error;
    }
    const { values, texts } = current;
    this.lines.forEach((made, index) => made.show(values[index], texts[index]));
    return current;
  }

  setLive(live) {
    for (const control of this.container.querySelectorAll('input, button, select')) control.disabled = !live;
  }
}
