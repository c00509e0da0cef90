// page-probe.js: the probe's section of the page: a switch, and the lighting equation
// evaluated at one pixel of the picture with every term (app/probe/Probe.h, handed over by
// web/WebProbe.cpp), beside the colour the frame really holds there.
//
// While the probe is on, a click on the picture moves it to the pixel clicked; a click that
// only gives the canvas the keyboard (it did not have it) does not. A ring over the picture
// marks the probed pixel, and the program draws the probe's vectors as arrows standing on the
// point (app/probe/ProbeArrowDrawing.h), which the section's legend names in their colours,
// with why an arrow is faint, and a label at each tip names over the picture. The
// section is read again at every frame the browser shows, so its numbers are always the last
// frame's; P on the canvas switches the probe too, and the switch follows.

import { callProgram, unlessStopped } from './page-program.js';
import { ProbeFigure } from './page-probe-figure.js';

// Through the page's one way into the program (page-program.js).
const program = {
  switchProbe: (on) => callProgram('PhongWebSwitchProbe', null, ['number'], [on ? 1 : 0]),
  place: (x, y) => callProgram('PhongWebPlaceProbe', null, ['number', 'number'], [x, y]),
  reading: () => callProgram('PhongWebProbeReading', 'string', [], []),
};

// The rows of the section, as the program made them for every platform (app/probe/ProbeRows.h):
// [label, values, {heading, shared, colour}], a column of values for each model evaluated. The
// arrows' rows of the legend stand where the rows put it, each name in its arrow's colour.
function rowsOf(r) {
  const rows = [];
  for (const row of r.rows) {
    if (row.kind === 'legend') {
      rows.push(['Arrows at the point', [], { heading: true }],
                ...r.arrows.map((a) => [`  ${a.name}`, [a.faint ? `${a.legend}; faint: ${a.faint}` : a.legend],
                                        { shared: true, colour: a.colour }]));
      continue;
    }
    const label = row.folded ? `  ${row.label}` : row.label;
    rows.push([label, row.values, { heading: row.kind === 'heading', shared: row.shared }]);
  }
  return rows;
}

// A value with its colours kept whole on a line: a narrow section breaks a line between
// colours and words, never inside "(0.060, 0.060, 0.060)" or "0.183 0.183 0.057".
const unbroken = (value) => value.replace(/\([^)]*\)/g, (colour) => colour.replaceAll(' ', '\u00a0'))
  .replace(/(\d) (?=[-\d])/g, '$1\u00a0');

export class ProbeSection {
  constructor(container, canvas, stage) {
    this.canvas = canvas;
    this.toggle = container.querySelector('#probe-on');
    this.table = container.querySelector('#probe-reading');
    this.figure = new ProbeFigure(container.querySelector('#probe-figure'));
    this.ring = document.createElement('div');
    this.ring.className = 'probe-ring';
    this.ring.hidden = true;
    this.labels = document.createElement('div');
    this.labels.className = 'probe-labels';
    stage.append(this.ring, this.labels);
    this.on = false;
    this.shown = '';  // the reading's text last shown
    this.hadKeyboard = false;
    this.toggle.addEventListener('change', () => {
      unlessStopped(() => {
        program.switchProbe(this.toggle.checked);
        this.follow(this.toggle.checked);
      });
    });
    // Seen before the page's own handler gives the canvas the keyboard.
    document.addEventListener('pointerdown', (event) => {
      if (event.target === canvas) this.hadKeyboard = document.activeElement === canvas;
    }, { capture: true });
    canvas.addEventListener('click', (event) => this.clicked(event));
  }

  // The probe on framebuffer pixel (x, y), from the bottom left, switched on if it was off:
  // where an exercise's check found the largest difference.
  placeAt(x, y) {
    program.switchProbe(true);
    program.place(x, y);
    this.follow(true);
  }

  setLive(live) {
    this.toggle.disabled = !live;
    if (!live) this.follow(false);
  }

  // After a key: P may have switched the probe.
  refreshState() {
    unlessStopped(() => this.follow(JSON.parse(program.reading()).on));
  }

  follow(on) {
    this.toggle.checked = on;
    if (on === this.on) return;
    this.on = on;
    this.table.hidden = !on;
    if (!on) this.figure.show({ taken: false });
    this.ring.hidden = true;
    this.labels.replaceChildren();
    if (on) requestAnimationFrame(() => this.tick());
  }

  clicked(event) {
    if (!this.on || !this.hadKeyboard) return;
    const shown = this.canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - shown.left) * this.canvas.width / shown.width);
    const yFromTop = Math.floor((event.clientY - shown.top) * this.canvas.height / shown.height);
    if (x < 0 || x >= this.canvas.width || yFromTop < 0 || yFromTop >= this.canvas.height) return;
    unlessStopped(() => program.place(x, this.canvas.height - 1 - yFromTop));
  }

  tick() {
    if (!this.on) return;
    const text = unlessStopped(() => program.reading());
    if (text === undefined) return;  // the program has stopped: the section stays as it was
    if (text !== this.shown) {
      this.shown = text;
      this.show(JSON.parse(text));
    }
    requestAnimationFrame(() => this.tick());
  }

  show(r) {
    this.ring.hidden = !r.taken;
    if (r.taken) {
      const shown = this.canvas.getBoundingClientRect();
      this.ring.style.left = `${(r.x + 0.5) * shown.width / this.canvas.width}px`;
      this.ring.style.top = `${(this.canvas.height - r.y - 0.5) * shown.height / this.canvas.height}px`;
    }
    this.showLabels(r.taken && r.hit ? r.arrows : []);
    this.table.replaceChildren(...(r.taken ? this.rowsTable(r) : []));
    this.figure.show(r);
    this.table.dataset.object = r.taken ? r.object : '';
  }

  // The table's body: a row for each row, a column for each model (the "Model" row names them).
  rowsTable(r) {
    const columns = r.columns.length;
    const body = document.createElement('tbody');
    for (const [label, values, { heading, shared, colour }] of rowsOf(r)) {
      const row = body.insertRow();
      const name = row.insertCell();
      name.textContent = label;
      if (heading) name.className = 'heading';
      if (colour) {
        name.className = 'arrow';
        name.style.color = `rgb(${colour.map((c) => Math.round(c * 255)).join(', ')})`;
      }
      if (heading && values.every((v) => v === '')) {
        name.colSpan = columns + 1;
        continue;
      }
      for (const value of values) {
        const cell = row.insertCell();
        cell.textContent = unbroken(value);
        if (shared) cell.colSpan = columns;
      }
    }
    return [body];
  }

  // Each arrow's name at its tip (canvas pixels from the bottom left) over the picture, in its
  // colour, faint with its arrow.
  showLabels(arrows) {
    const shown = this.canvas.getBoundingClientRect();
    this.labels.replaceChildren(...arrows.map((a) => {
      const label = document.createElement('span');
      label.className = a.faint ? 'probe-label faint' : 'probe-label';
      label.textContent = a.name;
      label.style.left = `${a.tip[0] * shown.width / this.canvas.width}px`;
      label.style.top = `${(this.canvas.height - a.tip[1]) * shown.height / this.canvas.height}px`;
      label.style.color = `rgb(${a.colour.map((c) => Math.round(c * 255)).join(', ')})`;
      return label;
    }));
  }
}
