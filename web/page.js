// page.js: puts Phong Demo on the page. Checks for WebGL 2, loads the data package and the
// program, shows what the program prints, keeps the canvas as many pixels as it is shown
// with (the program's framebuffer-size callback follows), and draws the panel of keys.
//
// The program calls Module.onDemoStarted, Module.onDemoState (after every key) and
// Module.onDemoEnded (after Escape); the page calls Module._PhongWebPressKey(key, mods) and,
// for ?clock=T in the address, Module._PhongWebStopClockAt(T) before main runs.
'use strict';

const canvas = document.getElementById('canvas');
const stage = document.getElementById('stage');
const notice = document.getElementById('notice');
const outputText = document.getElementById('output');
const messageText = document.getElementById('messages');
const panel = document.getElementById('panel');

// GLFW's key codes: letters and digits are their upper-case ASCII codes.
const Key = {
  ESCAPE: 256, RIGHT: 262, LEFT: 263, DOWN: 264, UP: 265, HOME: 268, END: 269,
  letter: (c) => c.toUpperCase().charCodeAt(0),
};
const SHIFT = 1;  // GLFW_MOD_SHIFT

// The panel, one line per key (two keys share a line when they move one value both ways).
// `state` names the member of the program's state shown on the line.
const onOff = (flag) => (flag ? 'on' : 'off');
const panelLines = [
  { keys: [['E', Key.letter('e')]], label: 'Emissive light', state: 'emissive', show: onOff },
  { keys: [['A', Key.letter('a')]], label: 'Ambient light', state: 'ambient', show: onOff },
  { keys: [['D', Key.letter('d')]], label: 'Diffuse light', state: 'diffuse', show: onOff },
  { keys: [['S', Key.letter('s')]], label: 'Specular light', state: 'specular', show: onOff },
  { keys: [['V', Key.letter('v')]], label: 'Local viewer', state: 'localViewer', show: onOff },
  { keys: [['1', Key.letter('1')]], label: 'Light 1 (left)', state: 'light1', show: onOff },
  { keys: [['2', Key.letter('2')]], label: 'Light 2 (middle)', state: 'light2', show: onOff },
  { keys: [['3', Key.letter('3')]], label: 'Light 3 (right)', state: 'light3', show: onOff },
  { keys: [['4', Key.letter('4')]], label: 'Light 4 (spotlight)', state: 'light4', show: onOff },
  { keys: [['W', Key.letter('w')]], label: 'Wireframe', state: 'wireframe', show: onOff },
  { keys: [['C', Key.letter('c')]], label: 'Back-face culling', state: 'cullBackFaces', show: onOff },
  { keys: [['Q', Key.letter('q')]], label: 'Objects besides floor and wall', state: 'hideObjects',
    show: (hidden) => (hidden ? 'hidden' : 'shown') },
  { keys: [['M', Key.letter('m'), SHIFT], ['m', Key.letter('m')]], label: 'Mesh resolution',
    state: 'meshResolution', show: (n) => String(n) },
  { keys: [['F', Key.letter('f'), SHIFT], ['f', Key.letter('f')]], label: 'Animation step',
    state: 'animationStep', show: (step) => step.toPrecision(3) },
  { keys: [['R', Key.letter('r')]], label: 'Animation', state: 'runAnimation',
    show: (running) => (running ? 'running' : 'stopped') },
  { keys: [['\u2190', Key.LEFT], ['\u2192', Key.RIGHT]], label: 'Camera azimuth',
    state: 'cameraAzimuth', show: (a) => a.toFixed(2) },
  { keys: [['\u2191', Key.UP], ['\u2193', Key.DOWN]], label: 'Camera elevation',
    state: 'cameraElevation', show: (e) => e.toFixed(2) },
  { keys: [['Home', Key.HOME], ['End', Key.END]], label: 'Camera distance',
    state: 'cameraZoom', show: (z) => (z >= 0 ? '+' : '') + z.toFixed(1) },
];

// --- Text from the program -------------------------------------------------------------------
function appendLine(element, line, className) {
  const span = document.createElement('span');
  if (className) span.className = className;
  span.textContent = line + '\n';
  element.appendChild(span);
}

function showNotice(text) {
  notice.textContent = text;
  notice.hidden = false;
}

// Standard output: the banner, the command list and "OpenGL ERROR" lines, which are also
// messages. Standard error: every other message of the program.
function printOut(line) {
  console.log(line);
  appendLine(outputText, line);
  if (line.startsWith('OpenGL ERROR')) appendLine(messageText, line, 'error');
  if (line.startsWith('Failed to create GLFW window')) {
    showNotice('The program could not open its window: the browser gave it no WebGL 2 context.');
  }
}

function printErr(line) {
  console.error(line);
  appendLine(messageText, line, 'error');
  Module.onMessageLine?.(line);  // the GLSL editor reads the messages of its rebuilds
}

// --- The canvas ------------------------------------------------------------------------------
let started = false;

// As many pixels as the canvas is shown with; through Emscripten's GLFW this reaches the
// program's framebuffer-size callback, which sets the viewport and the projection.
function fitCanvas() {
  if (!started) return;
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(stage.clientWidth * ratio));
  const height = Math.max(1, Math.round(stage.clientHeight * ratio));
  if (width !== canvas.width || height !== canvas.height) Module.setCanvasSize(width, height);
}

// The arrow keys, Home, End and Space would scroll the page: they are the demo's here.
const scrollingKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End',
                               'PageUp', 'PageDown', ' ']);
canvas.addEventListener('keydown', (event) => {
  if (scrollingKeys.has(event.key)) event.preventDefault();
});
canvas.addEventListener('pointerdown', () => canvas.focus({ preventScroll: true }));

// --- The panel -------------------------------------------------------------------------------
function pressKey(code, mods) {
  if (started) Module._PhongWebPressKey(code, mods);
}

// A key button presses once, and repeats while held, like a key on a keyboard.
function keyButton(label, code, mods, content) {
  const button = document.createElement('button');
  button.type = 'button';
  button.dataset.key = label;
  const kbd = document.createElement('kbd');
  kbd.textContent = label;
  button.appendChild(kbd);
  for (const part of content) button.appendChild(part);
  let delay = null;
  let repeat = null;
  const stop = () => {
    clearTimeout(delay);
    clearInterval(repeat);
    delay = repeat = null;
  };
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();  // keeps the focus on the canvas
    stop();
    pressKey(code, mods);
    delay = setTimeout(() => { repeat = setInterval(() => pressKey(code, mods), 33); }, 400);
  });
  for (const end of ['pointerup', 'pointerleave', 'pointercancel']) button.addEventListener(end, stop);
  button.addEventListener('click', (event) => {
    if (event.detail === 0) pressKey(code, mods);  // Enter or Space on the focused button
  });
  return button;
}

const panelOutputs = {};
function buildPanel() {
  for (const line of panelLines) {
    const label = document.createElement('span');
    label.textContent = line.label;
    const value = document.createElement('output');
    value.dataset.state = line.state;
    panelOutputs[line.state] = { element: value, show: line.show };
    const row = document.createElement('div');
    row.className = 'row';
    if (line.keys.length === 1) {
      const [name, code, mods = 0] = line.keys[0];
      row.appendChild(keyButton(name, code, mods, [label, value]));
    } else {
      line.keys.forEach(([name, code, mods = 0], i) => {
        row.appendChild(keyButton(name, code, mods, i === 0 ? [label, value] : []));
      });
    }
    panel.appendChild(row);
  }
}

function showState(state) {
  state.light1 = state.lights[0];
  state.light2 = state.lights[1];
  state.light3 = state.lights[2];
  state.light4 = state.lights[3];
  for (const [name, { element, show }] of Object.entries(panelOutputs)) {
    const value = state[name];
    element.textContent = show(value);
    element.classList.toggle('off', value === false);
  }
}

// --- Loading ---------------------------------------------------------------------------------
var Module = {
  canvas,
  print: printOut,
  printErr,
  setStatus: (text) => { if (text && !started) showNotice(text); },
  onRuntimeInitialized() {
    const clock = new URLSearchParams(location.search).get('clock');
    if (clock !== null && Number.isFinite(Number(clock))) Module._PhongWebStopClockAt(Number(clock));
  },
  onDemoStarted() {
    started = true;
    notice.hidden = true;
    fitCanvas();
    canvas.focus({ preventScroll: true });
  },
  onDemoState: (json) => showState(JSON.parse(json)),
  onDemoEnded() {
    started = false;
    showNotice('The demo has ended (Escape). Reload the page to start it again.');
  },
};

function hasWebGl2() {
  const probe = document.createElement('canvas');  // not the demo's: a context stays with its canvas
  return typeof WebGL2RenderingContext !== 'undefined' && probe.getContext('webgl2') !== null;
}

buildPanel();
new ResizeObserver(fitCanvas).observe(stage);
if (!hasWebGl2()) {
  showNotice('Phong Demo needs WebGL 2, which this browser does not offer or has switched off. ' +
             'Try a current Chrome, Edge, Firefox or Safari, and check that hardware ' +
             'acceleration or WebGL is enabled in its settings.');
} else {
  showNotice('Loading\u2026');
  for (const src of ['package.js', 'PhongDemo.js']) {  // the package first: it fills the files
    const script = document.createElement('script');
    script.src = src;
    script.async = false;  // run in this order
    document.body.appendChild(script);
  }
}
