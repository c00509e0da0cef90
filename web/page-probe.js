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

// Through the page's one way into the program (page-program.js).
const program = {
  switchProbe: (on) => callProgram('PhongWebSwitchProbe', null, ['number'], [on ? 1 : 0]),
  place: (x, y) => callProgram('PhongWebPlaceProbe', null, ['number', 'number'], [x, y]),
  reading: () => callProgram('PhongWebProbeReading', 'string', [], []),
};

const triple = (v) => v.map((c) => c.toFixed(3)).join(' ');
const number = (x, digits = 3) => x.toFixed(digits);

// The rows of the section: [label, value], a heading as [label] alone; an arrow's row of the
// legend also has the arrow's colour, which its name is written in.
function rowsOf(r) {
  if (r.problem) return [['Probe', r.problem]];
  const rows = [['Pixel', `(${r.x}, ${r.y}): ${r.object}`],
                ['Drawn', `${r.drawn.join(' ')} / 255`]];
  if (!r.hit) return [...rows, ['', 'Off every object: only the background is drawn here.']];
  rows.push([r.perVertex ? 'Interpolated' : 'Equation',
             `${triple(r.colour)}, off by ${number(r.difference, 1)} / 255`]);
  rows.push(['Point p (eye)', triple(r.position)],
            ['Normal n', triple(r.normal) + (r.frontFacing ? '' : ', back side')],
            ['View v', triple(r.view) + (r.localViewer ? ', local viewer' : '')],
            ['Texture at (s, t)', `(${number(r.texCoords[0])}, ${number(r.texCoords[1])}) gives ` +
                                  triple(r.texture)],
            ['Arrows at the point'],
            ...r.arrows.map((a) => [`  ${a.name}`, a.faint ? `${a.legend}; faint: ${a.faint}` : a.legend,
                                    a.colour]),
            ['Terms at the point'],
            ['Emissive e', triple(r.emissive)],
            ['Global ambient G*a', triple(r.globalAmbient)]);
  r.lights.forEach((light, k) => {
    const name = `Light ${k + 1}`;
    if (!light.enabled) {
      rows.push([name, light.considered ? 'off' : 'not considered']);
      return;
    }
    rows.push([name, `L ${triple(light.l)}, N.L ${number(light.nDotL, 4)}`]);
    if (light.attenuated) {
      rows.push(['  attenuation', `distance ${number(light.distance)}, factor ${number(light.attenuation, 4)}`]);
    }
    if (light.spotLight) {
      rows.push(['  spotlight', `cos ${number(light.spotCosine, 4)} vs cut-off ` +
                 `${number(light.spotCosCutoff, 4)}: ${light.insideCone ? 'inside' : 'outside'}, ` +
                 `factor ${number(light.spotFactor, 4)}`]);
    }
    rows.push(['  highlight', `${r.halfway ? 'N.H' : 'R.V'} ${number(light.specularCosine, 4)}, ` +
                              `^${r.shininess} ${number(light.highlight, 4)}`],
              ['  ambient', triple(light.ambient)],
              ['  diffuse', triple(light.diffuse)],
              ['  specular', triple(light.specular)]);
  });
  rows.push(['Sum', triple(r.litSum)], ['  clamped', triple(r.litClamped)],
            ['  plus highlights', triple(r.specularSum)], ['Colour', triple(r.equationColour)],
            ['  as stored', triple(r.shown)]);
  if (r.triangle) {
    const t = r.triangle;
    rows.push(['Per vertex: the triangle under the pixel'], ['Triangle', `number ${t.number}`]);
    t.weights.forEach((w, i) => rows.push([`  corner ${i + 1}, weight ${number(w, 4)}`,
                                           `${triple(t.cornerLit[i])} + ${triple(t.cornerSpecular[i])}`]));
    rows.push(['Interpolated', `${triple(t.lit)} + ${triple(t.specular)}`]);
  }
  return rows;
}

export class ProbeSection {
  constructor(container, canvas, stage) {
    this.canvas = canvas;
    this.toggle = container.querySelector('#probe-on');
    this.table = container.querySelector('#probe-reading');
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
    const body = document.createElement('tbody');
    for (const [label, value, colour] of r.taken ? rowsOf(r) : []) {
      const row = body.insertRow();
      if (value === undefined) {
        const heading = row.insertCell();
        heading.colSpan = 2;
        heading.className = 'heading';
        heading.textContent = label;
        continue;
      }
      const name = row.insertCell();
      name.textContent = label;
      if (colour) {
        name.className = 'arrow';
        name.style.color = `rgb(${colour.map((c) => Math.round(c * 255)).join(', ')})`;
      }
      row.insertCell().textContent = value;
    }
    this.table.replaceChildren(body);
    this.table.dataset.object = r.taken ? r.object : '';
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
