// page-probe-figure.js: the probe's figure beside its numbers, drawn as SVG from the numbers
// the program works out (app/probe/ProbeFigure.h, handed over by web/WebProbeFigure.cpp), the
// same the desktop's Figure window draws: in the plane of N and one light's L, the vectors N,
// L, R (or H) and V, and the arcs of theta and alpha; beside them, the curves
// max(cos alpha, 0)^shininess and max(cos theta, 0) with the point's marks. A choice of light
// picks whose figure it is; it starts on the light that adds the most at the pixel. The
// figure's title and description say its values in words, for a screen reader.

import { callProgram } from './page-program.js';

const program = {
  figure: () => callProgram('PhongWebProbeFigure', 'string', [], []),
  choose: (k) => callProgram('PhongWebChooseFigureLight', null, ['number'], [k]),
};

const svgNs = 'http://www.w3.org/2000/svg';
// The three parts side by side, in the picture's units.
const diagram = { size: 170, arrow: 71, thetaArc: 21, alphaArc: 37 };
const curve = { width: 140, gap: 10 };
const frameColour = '#5a5a64';
const surfaceColour = '#969696';
const curveColour = '#e6e6e6';
const markColour = '#ff40ff';  // the probe's ring's magenta
const letterShift = 6;  // an arrow's letter, across it

const degrees = (radians) => `${(radians * 180 / Math.PI).toFixed(1)}°`;
const rgb = (c) => `rgb(${c.map((x) => Math.round(x * 255)).join(', ')})`;

function element(name, attributes = {}, text = undefined) {
  const e = document.createElementNS(svgNs, name);
  for (const [key, value] of Object.entries(attributes)) e.setAttribute(key, value);
  if (text !== undefined) e.textContent = text;
  return e;
}

// The arrows' colours from the reading's legend, so that the figure names its vectors as the
// picture does.
function coloursOf(r, k) {
  const named = Object.fromEntries(r.arrows.map((a) => [a.name, rgb(a.colour)]));
  return { n: named.N, v: named.V, l: named[`L${k + 1}`] ?? surfaceColour,
           reflection: named[`R${k + 1}`] ?? named[`H${k + 1}`] ?? surfaceColour };
}

// The shorter way between two directions, as an SVG path around (cx, cy); y runs down.
function arcPath(cx, cy, radius, { from, to }) {
  let sweep = to - from;
  while (sweep > Math.PI) sweep -= 2 * Math.PI;
  while (sweep < -Math.PI) sweep += 2 * Math.PI;
  const at = (a) => `${(cx + radius * Math.cos(a)).toFixed(2)} ${(cy - radius * Math.sin(a)).toFixed(2)}`;
  return `M ${at(from)} A ${radius} ${radius} 0 0 ${sweep > 0 ? 0 : 1} ${at(from + sweep)}`;
}

// `side`: the letter's shift across the arrow, counter-clockwise for +1, so that the letters of
// two arrows that almost meet (R and V at a glint) stand apart.
function arrow(group, cx, cy, [x, y], colour, name, side = 0) {
  const tip = [cx + x * diagram.arrow, cy - y * diagram.arrow];
  const line = element('line', { x1: cx, y1: cy, x2: tip[0].toFixed(2), y2: tip[1].toFixed(2),
                                 stroke: colour, 'stroke-width': 2, 'marker-end': `url(#figure-head-${name})`,
                                 'data-vector': name });
  const head = element('marker', { id: `figure-head-${name}`, viewBox: '0 0 10 10', refX: 8, refY: 5,
                                   markerWidth: 4, markerHeight: 4, orient: 'auto-start-reverse' });
  head.append(element('path', { d: 'M 0 0 L 10 5 L 0 10 z', fill: colour }));
  const length = Math.hypot(x, y) || 1;
  const [ux, uy] = [x / length, y / length];
  const across = side * letterShift;  // counter-clockwise across (ux, uy) is (-uy, ux)
  group.append(head, line, element('text', { x: (tip[0] + 9 * ux - across * uy - 4).toFixed(1),
                                             y: (tip[1] - 9 * uy - across * ux + 4).toFixed(1), fill: colour }, name));
}

function drawDiagram(svg, f, colours) {
  const g = element('g', { 'aria-hidden': 'true' });
  const cx = diagram.size / 2, cy = 0.66 * diagram.size;
  g.append(element('rect', { x: 0.5, y: 0.5, width: diagram.size - 1, height: diagram.size - 1,
                             fill: 'none', stroke: frameColour }),
           element('line', { x1: 8, y1: cy, x2: diagram.size - 8, y2: cy, stroke: surfaceColour }));
  g.append(element('path', { d: arcPath(cx, cy, diagram.thetaArc, f.theta), fill: 'none',
                             stroke: colours.l, 'stroke-width': 1.5, 'data-arc': 'theta' }));
  g.append(element('text', { x: 6, y: diagram.size - 22, fill: colours.l }, `theta ${degrees(f.theta.value)}`));
  if (f.lit) {
    g.append(element('path', { d: arcPath(cx, cy, diagram.alphaArc, f.alpha), fill: 'none',
                               stroke: colours.reflection, 'stroke-width': 1.5, 'data-arc': 'alpha' }));
    g.append(element('text', { x: 6, y: diagram.size - 8, fill: colours.reflection },
                     `alpha ${degrees(f.alpha.value)}`));
  }
  arrow(g, cx, cy, f.n, colours.n, 'N');
  arrow(g, cx, cy, f.l, colours.l, 'L');
  // V's letter on its side of R or H, theirs on the other.
  const side = f.reflection[0] * f.v[1] - f.reflection[1] * f.v[0] < 0 ? -1 : 1;
  arrow(g, cx, cy, f.v, colours.v, 'V', f.lit ? side : 0);
  if (f.lit) arrow(g, cx, cy, f.reflection, colours.reflection, f.halfway ? 'H' : 'R', -side);
  svg.append(g);
}

// A curve of factor against angle, 0 to 180 degrees, with the point's mark and its value.
function drawCurve(svg, left, samples, angle, factor, title, name) {
  const top = 16, bottom = diagram.size - 16, l = left + 4, r = left + curve.width - 4;
  const at = (a, y) => [l + a / Math.PI * (r - l), bottom - y * (bottom - top)];
  const g = element('g', { 'aria-hidden': 'true', 'data-curve': name });
  g.append(element('text', { x: left, y: 11, fill: curveColour }, title),
           element('rect', { x: l, y: top, width: r - l, height: bottom - top, fill: 'none', stroke: frameColour }),
           element('line', { x1: at(Math.PI / 2, 0)[0], y1: top, x2: at(Math.PI / 2, 0)[0], y2: bottom,
                             stroke: frameColour }),
           element('polyline', { points: samples.map(([a, y]) => at(a, y).map((c) => c.toFixed(2)).join(',')).join(' '),
                                 fill: 'none', stroke: curveColour, 'stroke-width': 1.5 }));
  const [mx, my] = at(angle, factor);
  g.append(element('circle', { cx: mx.toFixed(2), cy: my.toFixed(2), r: 4, fill: markColour, 'data-mark': name }),
           element('text', { x: l + 2, y: bottom + 12, fill: markColour },
                   `${factor.toFixed(3)} at ${degrees(angle)}`));
  svg.append(g);
}

// The figure in words: what a screen reader reads.
function describe(f) {
  const between = f.halfway ? 'N and H' : 'R and V';
  const words = [`theta ${degrees(f.theta.value)} between N and L`];
  if (f.lit) {
    words.push(`alpha ${degrees(f.alpha.value)} between ${between}`,
               `V leaves the plane of N and L by ${f.vOutOfPlane.toFixed(3)}`,
               `highlight max(cos alpha, 0)^${f.shininess} is ${f.highlight.toFixed(3)}`,
               `diffuse factor max(cos theta, 0) is ${f.diffuse.toFixed(3)}`);
  } else {
    words.push('L is below the surface: no diffuse term, no highlight');
  }
  return `${words.join('; ')}.`;
}

export class ProbeFigure {
  // `container`: the probe section's figure element, with its light choice and its picture.
  constructor(container) {
    this.container = container;
    this.choice = container.querySelector('#probe-figure-light');
    this.picture = container.querySelector('#probe-figure-picture');
    this.choice.addEventListener('change', (event) => {
      if (event.target.name !== 'probe-figure-light') return;
      program.choose(Number(event.target.value));
      this.show(this.reading);  // the reading is the same: only the figure changes
    });
    this.reading = { taken: false };
  }

  // The figure of the reading `r` just shown, or none.
  show(r) {
    this.reading = r;
    const f = r.taken && r.hit ? JSON.parse(program.figure()) : { drawn: false };
    this.container.hidden = !f.drawn;
    if (!f.drawn) return;
    this.showChoice(r, f);
    const width = diagram.size + 2 * (curve.width + curve.gap);
    const svg = element('svg', { viewBox: `0 0 ${width} ${diagram.size}`, width, height: diagram.size,
                                 role: 'img', 'aria-labelledby': 'probe-figure-title probe-figure-desc' });
    svg.append(element('title', { id: 'probe-figure-title' },
                       `The vectors at the probed point, in the plane of N and L of light ${f.light + 1}`),
               element('desc', { id: 'probe-figure-desc' }, describe(f)));
    drawDiagram(svg, f, coloursOf(r, f.light));
    drawCurve(svg, diagram.size + curve.gap, f.highlightCurve, f.alpha.value, f.highlight,
              `max(cos alpha, 0)^${f.shininess}`, 'highlight');
    drawCurve(svg, diagram.size + curve.width + 2 * curve.gap, f.diffuseCurve, f.theta.value,
              f.diffuse, 'max(cos theta, 0)', 'diffuse');
    this.picture.replaceChildren(svg);
  }

  // One radio button for each light that is on, the figure's checked.
  showChoice(r, f) {
    const lights = r.lights.map((light, k) => (light.enabled ? k : -1)).filter((k) => k >= 0);
    const key = lights.join(',');
    if (this.choice.dataset.lights !== key) {
      this.choice.dataset.lights = key;
      const legend = document.createElement('legend');
      legend.textContent = 'Light';
      this.choice.replaceChildren(legend, ...lights.map((k) => {
        const label = document.createElement('label');
        const input = document.createElement('input');
        Object.assign(input, { type: 'radio', name: 'probe-figure-light', value: String(k) });
        label.append(input, ` ${k + 1}`);
        return label;
      }));
    }
    for (const input of this.choice.querySelectorAll('input')) input.checked = Number(input.value) === f.light;
  }
}
