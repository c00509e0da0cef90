// page.js: puts Phong Demo on the page. Checks for WebGL 2, loads the program
// (page-loader.js), shows what it prints (page-lines.js), keeps the canvas as many pixels as
// it is shown with (the program's framebuffer-size callback follows), draws the panel of keys
// (page-panel.js) and the parameter panel (page-params.js), keeps the link to the view
// (page-link.js), offers the exercises (page-exercises.js), and says over the canvas what the canvas cannot show (page-notice.js).
//
// The program calls Module.onDemoStarted, Module.onDemoState (after every key, repeats
// included) and Module.onDemoEnded (after Escape); the page calls it only through
// page-program.js, which refuses every call once the program has stopped, and, for ?clock=T
// in the address, PhongWebStopClockAt(T) before main runs. What the page is doing
// shows in <body data-demo="...">: loading, running, ended, failed (a file, WebGL 2, or a
// fault of the program) or lost (the WebGL context). Whenever it stops, the address holds the
// view it showed, and Restart loads the page again with it.
import { LineBox } from './page-lines.js';
import { LoadFailure, loadProgram } from './page-loader.js';
import { Notice } from './page-notice.js';
import { Panel } from './page-panel.js';
import { ParamsPanel, program } from './page-params.js';
import { addPagePair, applyLinkState, setUpCopyLink, ViewAddress } from './page-link.js';
import { exercisePairName, ExercisesSection } from './page-exercises.js';
import { callProgram, excerpt, isProgramFault, onProgramFault, programFaulted, programStopped,
         stopProgramCalls, unlessStopped } from './page-program.js';
import { ProbeSection } from './page-probe.js';
import { SplitDrag } from './page-split.js';

const canvas = document.getElementById('canvas');
const stage = document.getElementById('stage');
const notice = new Notice(document.getElementById('notice'));
const output = new LineBox(document.getElementById('output'));
const messages = new LineBox(document.getElementById('messages'));

function setDemoState(state) {
  document.body.dataset.demo = state;
}
const running = () => document.body.dataset.demo === 'running';

const probe = new ProbeSection(document.getElementById('probe'), canvas, stage);
new SplitDrag(canvas, () => {  // eslint-disable-line no-new
  if (params !== null) showValues();
  address.changed();
});
const exercises = new ExercisesSection(document.getElementById('exercises'), stage, canvas, {
  applyView(state) {
    applyLinkState(`#${state}`, params, warn, { fresh: true });
    showState();
  },
  viewState: () => program.linkState().split('&')
    .filter((pair) => !pair.startsWith(`${params.probeLinkName}=`)).join('&'),
  placeProbe: (x, y) => probe.placeAt(x, y),
  warn,
  changed: () => address.changed(),
});
addPagePair(exercisePairName, {
  check: (value) => exercises.checkPair(value),
  apply: (value, { alone }) => exercises.open(value, { fromLink: !alone }),
  pair: () => exercises.linkPair(),
});
let panel = null;  // the panel of keys, built with the parameter panel from the table
const pressKey = (code, mods) => {
  if (running()) unlessStopped(() => program.pressKey(code, mods));
};

// --- The parameter panel and the link to the view (page-params.js, page-link.js) ----------
// Built once the program runs, from its table; then the address's view, if it has one. From
// then on the address follows the view, and a new '#...' typed into it is applied as an
// opened link is.
let params = null;
const address = new ViewAddress();
function setUpParameters() {
  params = new ParamsPanel(document.getElementById('params'), warn);
  panel = new Panel(document.getElementById('panel'), pressKey, params.table);
  showValues();
  exercises.start();  // before the link, which may open one
  applyLinkState(location.hash, params, warn);
  address.follow();
  setUpCopyLink(document.getElementById('copy-link'), document.getElementById('link-status'),
                address);
}
// The event's own address, not the one shown now: a write of the view that was due before the
// event could be handled may have replaced the address typed.
window.addEventListener('hashchange', (event) => {
  if (params === null) return;  // read at start
  const typed = new URL(event.newURL).hash;
  if (!running()) {
    warn(`The address's view was not used, because ${programStopped() ?? 'the demo is not running'}; ` +
         'Restart opens it.');
    return;
  }
  unlessStopped(() => applyLinkState(typed, params, warn, { fresh: true }));
});
// Both panels show one read of the table's values.
function showValues() {
  const current = params.refresh();
  if (current) panel.show(current);
}
// The program's state changed (a key, a write from the page).
function showState() {
  if (params === null) return;  // the panels read it once they are built
  showValues();
  address.changed();
  probe.refreshState();
  exercises.refreshState();
}
function setLive(live) {
  panel?.setLive(live);
  probe.setLive(live);
  exercises.setLive(live);
  params?.setLive(live);
  document.getElementById('copy-link').disabled = !live;
}

// --- Text from the program, and from the page ---------------------------------------------
// Standard output: the banner, the command list and "OpenGL ERROR" lines, which are also
// messages. Standard error: every other message of the program.
function printOut(line) {
  console.log(line);
  output.add(line);
  if (line.startsWith('OpenGL ERROR')) messages.add(line, 'error');
  if (line.startsWith('Failed to create GLFW window')) {
    fail('The program could not open its window: the browser gave it no WebGL 2 context.');
  }
}

function printErr(line) {
  console.error(line);
  messages.add(line, 'error');
  Module.onMessageLine?.(line);  // the GLSL editor reads the messages of its rebuilds
}

// A message of the page's own, among the program's.
function warn(line) {
  console.warn(line);
  messages.add(line, 'error');
}

// Says what failed, over the canvas and among the messages, and keeps saying it.
function fail(text, { restart = false } = {}) {
  if (document.body.dataset.demo === 'failed') return;
  setDemoState('failed');
  setLive(false);
  const sentence = text[0].toUpperCase() + text.slice(1);
  notice.fail(sentence.endsWith('.') ? sentence : `${sentence}.`, { restart });
  console.error(text);
  messages.add(text, 'error');
}

// --- When the program stops ----------------------------------------------------------------
// Escape, a lost context or a fault: the address takes the view shown last, and the program
// takes no more calls, for `reason`. The panels stay as they were, greyed.
function stopProgram(reason) {
  address.stop();  // asks the program for its state while it still answers
  stopProgramCalls(reason);
  Module.pauseMainLoop?.();
  setLive(false);
}

// A fault of the program (an access out of bounds, an abort) leaves it unable to go on: its
// next frame or call would fault again. Seen in a call of the page (page-program.js), or
// thrown from a frame or from a key's callback, which the browser reports to the window.
function programDied(what) {
  const started = params !== null;
  const reason = `the program stopped (${excerpt(what, 80)})`;
  stopProgramCalls(reason);  // a dead program is asked nothing, not even its state
  stopProgram(reason);
  fail(started ? `the program stopped: ${what}` : `the program could not start: ${what}`,
       { restart: true });
}
onProgramFault((error) => programDied(error.message));
window.addEventListener('error', (event) => {
  if (isProgramFault(event.error)) programFaulted(event.error);
});
window.addEventListener('unhandledrejection', (event) => {
  if (isProgramFault(event.reason)) programFaulted(event.reason);
});

// --- The canvas ---------------------------------------------------------------------------
// As many pixels as the canvas is shown with; through Emscripten's GLFW this reaches the
// program's framebuffer-size callback, which sets the viewport and the projection.
function fitCanvas() {
  if (!running()) return;
  const ratio = window.devicePixelRatio || 1;
  const shown = stage.getBoundingClientRect();  // in fractions of a CSS pixel, unlike clientWidth
  const width = Math.max(1, Math.round(shown.width * ratio));
  const height = Math.max(1, Math.round(shown.height * ratio));
  if (width !== canvas.width || height !== canvas.height) Module.setCanvasSize(width, height);
  exercises.refreshState();  // a difference picture fits one size
}

// The keys reach the program only from the canvas (WebPlatform.cpp), and there the arrow keys,
// Home, End and Space are the demo's: they must not scroll the page as well.
const scrollingKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End',
                               'PageUp', 'PageDown', ' ']);
canvas.addEventListener('keydown', (event) => {
  if (scrollingKeys.has(event.key)) event.preventDefault();
});
canvas.addEventListener('pointerdown', () => canvas.focus({ preventScroll: true }));
// Once the program has stopped, its key listeners on the canvas (added after these, so heard
// after them) hear nothing: a fault would fault again.
for (const type of ['keydown', 'keypress', 'keyup']) {
  canvas.addEventListener(type, (event) => {
    if (programStopped() !== null) event.stopImmediatePropagation();
  }, true);
}

// A lost context takes every buffer, texture and program with it, and the program cannot make
// them again: the frames stop, and a restart is offered.
canvas.addEventListener('webglcontextlost', () => {
  if (!running()) return;
  stopProgram('the browser took the WebGL context away');
  fail('The browser took the WebGL context away from the canvas (the graphics driver was ' +
       'reset, or too many pages use WebGL at once), so the picture has stopped', { restart: true });
  setDemoState('lost');
});

// --- ?clock= ------------------------------------------------------------------------------
// A plain decimal number stops the animation at that moment; anything else is said once, and
// the animation runs.
function clockFromAddress() {
  const clock = new URLSearchParams(location.search).get('clock');
  if (clock === null) return null;
  if (/^[+-]?(\d+\.?\d*|\.\d+)$/.test(clock)) return Number(clock);
  warn(`?clock=${excerpt(clock)} is not a decimal number such as ?clock=0.25; the animation runs.`);
  return null;
}

// --- Starting -----------------------------------------------------------------------------
window.Module = {
  canvas,
  print: printOut,
  printErr,
  messages,  // the GLSL editor's rebuilds take the lines of their failures out again
  setStatus: (text) => { if (text && document.body.dataset.demo === 'loading') notice.show(text); },
  onAbort: (what) => programDied(String(what)),
  onRuntimeInitialized() {
    const clock = clockFromAddress();
    if (clock !== null) callProgram('PhongWebStopClockAt', null, ['number'], [clock]);
  },
  onDemoStarted() {
    setDemoState('running');
    notice.hide();
    setUpParameters();
    setLive(true);
    fitCanvas();
    canvas.focus({ preventScroll: true });
  },
  onDemoState: showState,
  onDemoEnded() {
    stopProgram('the demo has ended (Escape)');
    setDemoState('ended');
    notice.show('The demo has ended (Escape).', { restart: true });
  },
};

function hasWebGl2() {
  const probe = document.createElement('canvas');  // not the demo's: a context stays with its canvas
  return typeof WebGL2RenderingContext !== 'undefined' && probe.getContext('webgl2') !== null;
}

function showProgress(loaded, total) {
  const megabytes = (bytes) => (bytes / 1e6).toFixed(1);
  notice.show(`Loading the GLSL files and the textures\u2026 ${megabytes(loaded)}` +
              (total ? ` of ${megabytes(total)} MB` : ' MB'));
}

async function start() {
  setDemoState('loading');
  new ResizeObserver(fitCanvas).observe(stage);
  if (!hasWebGl2()) {
    fail('Phong Demo needs WebGL 2, which this browser does not offer or has switched off. ' +
         'Try a current Chrome, Edge, Firefox or Safari, and check that hardware ' +
         'acceleration or WebGL is enabled in its settings.');
    return;
  }
  notice.show('Loading\u2026');
  try {
    await loadProgram(window.Module, { onProgress: showProgress, onFailure: fail });
  } catch (error) {
    fail(error instanceof LoadFailure ? error.message : `the program could not start: ${error}`);
  }
}

start();
