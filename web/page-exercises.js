// page-exercises.js: the Exercises section of the page. It lists the exercises of the data
// package (exercises/NN-name/, read by the program, web/WebExercises.cpp) with a mark on those
// done, and opens one:
//
// - its task and hints show in the section;
// - the GLSL editor opens with the student's own earlier work on it, or its start texts; the
//   editor keeps the work per exercise (glsl-editor-host.js: storageKey), and nothing is
//   drawn until the student applies or checks it, so a text that hangs the tab is not drawn
//   again by a reload;
// - the page takes the exercise's first view, through the link's own code (page-link.js);
// - the address carries exercise=NN-name, read as strictly as the other pairs.
//
// "Check" applies the editor's texts as its Apply does (a text that does not build gets the
// editor's marks at its lines, and no verdict), then has the program render the student's
// programs and the reference at each view of the exercise, as the page draws them, and
// compare them. Each view gets a pass or a fail, with the share of pixels that differ and the
// largest difference; the difference picture of the worst view can be laid over the canvas;
// the page takes that view, and the probe goes to its worst pixel, beside the reference's
// colour there. An exercise all of whose views pass is marked done, in the browser's storage
// when it has one, else for this visit.
import { callProgram, unlessStopped } from './page-program.js';

// Through the page's one way into the program (page-program.js).
const program = {
  list: () => JSON.parse(callProgram('PhongWebExerciseList', 'string', [], [])),
  exercise: (id) => JSON.parse(callProgram('PhongWebExercise', 'string', ['string'], [id])),
  check: (id, folder, width, height) => JSON.parse(callProgram(
    'PhongWebCheckExercise', 'string', ['string', 'string', 'number', 'number'],
    [id, folder, width, height])),
  // The difference picture of view `k` of the last check: a pointer to its RGBA bytes, rows
  // from the bottom, as large as the check (0 when there is none).
  difference: (k) => callProgram('PhongWebExerciseDifference', 'number', ['number'], [k]),
};

export const exercisePairName = 'exercise';
const checkedFolder = '/exercise-check';  // where the student's texts are handed over
const overlayRedAlpha = 190;  // a pixel beyond the tolerance, over the canvas
const doneKey = (id) => `phong-demo/exercise-done/${id}`;

// The browser's local storage, or null when it refuses (site data blocked): the marks are
// then kept for this visit only.
function openStorage() {
  try {
    const storage = window.localStorage;  // reading the property is what throws
    storage.getItem(doneKey(''));
    return storage;
  } catch {
    return null;
  }
}

const element = (tag, properties = {}, children = []) => {
  const node = Object.assign(document.createElement(tag), properties);
  node.append(...children);
  return node;
};
const percent = (share) => `${(share * 100).toFixed(share > 0 && share < 0.001 ? 3 : 1)}%`;
const colour = (rgb) => rgb.map((c) => c.toFixed(3)).join(' ');

export class ExercisesSection {
  // `page`: { applyView(state) (a link's fragment, over the start state), viewState() (the
  // view as a link's fragment, but for the probe), placeProbe(x, y), warn(text), changed()
  // (the address follows) }.
  constructor(container, stage, canvas, page) {
    this.page = page;
    this.canvas = canvas;
    this.list = container.querySelector('#exercise-list');
    this.opened = container.querySelector('#exercise');
    this.checkButton = container.querySelector('#exercise-check');
    this.overlayBox = container.querySelector('#exercise-overlay');
    this.status = container.querySelector('#exercise-status');
    this.verdicts = container.querySelector('#exercise-verdicts');
    this.overlay = element('canvas', { id: 'exercise-difference', hidden: true });
    stage.append(this.overlay);
    this.storage = openStorage();
    this.doneThisVisit = new Set();
    this.exercises = [];
    this.current = null;  // the exercise opened: { id, title, task, hints, views, files }
    this.verdict = null;  // the last check's
    this.overlaid = null;  // the view and the canvas's size the overlay was drawn for
    this.checkButton.addEventListener('click', () => this.check());
    this.overlayBox.addEventListener('change', () => this.showOverlay());
  }

  setLive(live) {
    this.checkButton.disabled = !live;
    for (const button of this.list.querySelectorAll('button')) button.disabled = !live;
  }

  // Reads the exercises once the program runs, before the link is read (it may open one).
  start() {
    const answer = program.list();
    this.exercises = answer.exercises;
    for (const problem of answer.problems) this.page.warn(problem);
    this.showList();
  }

  // The exercise pair of a link's fragment is checked here, all of it before any is used:
  // an id that is not an exercise's refuses the link (page-link.js says why).
  checkPair(value) {
    if (this.exercises.some((e) => e.id === value)) return '';
    return 'is not an exercise of this page';
  }

  linkPair() {
    return this.current ? `${exercisePairName}=${encodeURIComponent(this.current.id)}` : '';
  }

  isDone(id) {
    if (this.doneThisVisit.has(id)) return true;
    try {
      return this.storage?.getItem(doneKey(id)) === 'done';
    } catch {
      return false;
    }
  }

  markDone(id) {
    this.doneThisVisit.add(id);
    try {
      this.storage?.setItem(doneKey(id), 'done');
    } catch {
      // kept for this visit only
    }
    this.showList();
  }

  showList() {
    this.list.replaceChildren(...this.exercises.map((e) => {
      const done = this.isDone(e.id);
      const button = element('button', { type: 'button', textContent: e.title });
      button.dataset.id = e.id;
      button.setAttribute('aria-pressed', String(this.current?.id === e.id));
      button.addEventListener('click', () => unlessStopped(() => this.open(e.id)));
      const mark = element('span', { className: 'done', textContent: done ? 'done' : '' });
      const item = element('li', {}, [button, mark]);
      item.dataset.done = String(done);
      return item;
    }));
  }

  // Opens exercise `id`: its task, its texts in the editor, its first view. `fromLink`: the
  // view is the link's own, which is applied after this.
  open(id, { fromLink = false } = {}) {
    const exercise = program.exercise(id);
    if (exercise.problem) {
      this.page.warn(exercise.problem);
      return;
    }
    this.current = exercise;
    const glsl = window.phongGlslProgram;
    glsl.storeNow?.();  // the edits typed so far, under the keys they were typed under
    glsl.exercise = id;  // the editor keeps the work under this exercise's keys from now on
    glsl.exerciseStarts = exercise.files;
    const texts = Object.fromEntries(Object.entries(exercise.files).map(
      ([file, start]) => [file, glsl.storedText(file) ?? start]));
    glsl.openWithTexts(texts, 'exercise');
    this.opened.hidden = false;
    this.opened.querySelector('#exercise-title').textContent = exercise.title;
    this.opened.querySelector('#exercise-task').textContent = exercise.task;
    this.opened.querySelector('#exercise-hints').replaceChildren(
      ...exercise.hints.map((hint) => element('li', { textContent: hint })));
    this.clearVerdict();
    this.status.textContent = 'Edit the GLSL, then Check compares your picture with the reference at ' +
                              `${exercise.views.length === 1 ? 'its view' : `its ${exercise.views.length} views`}.`;
    this.showList();
    if (!fromLink) this.page.applyView(exercise.views[0]);
    this.page.changed();
  }

  clearVerdict() {
    this.verdict = null;
    this.overlaid = null;
    this.verdicts.replaceChildren();
    this.overlay.hidden = true;
    this.overlayBox.disabled = true;
    delete this.opened.dataset.verdict;
  }

  // The student's texts: the editor's, once it runs, else the stored work or the start.
  studentTexts() {
    const glsl = window.phongGlslProgram;
    return glsl.editorTexts?.() ?? Object.fromEntries(Object.entries(this.current.files).map(
      ([file, start]) => [file, glsl.storedText(file) ?? start]));
  }

  check() {
    if (!this.current) return;
    const glsl = window.phongGlslProgram;
    const texts = this.studentTexts();
    glsl.storeTexts(texts);  // kept before it is drawn: a text that hangs the tab is not lost
    this.clearVerdict();
    // The editor's Apply, when it runs: its marks at the lines of a text that does not build.
    const applied = glsl.apply ? glsl.apply() : glsl.rebuild(texts).result;
    if (applied !== 'rebuilt') {
      this.opened.dataset.verdict = 'not built';
      this.status.textContent = applied === 'not running'
        ? 'Not checked: the demo is not running.'
        : 'Not checked: your GLSL does not build. The editor marks the lines its messages are at.';
      return;
    }
    const { FS } = Module;
    if (!FS.analyzePath(checkedFolder).exists) FS.mkdir(checkedFolder);
    for (const [file, text] of Object.entries(texts)) FS.writeFile(`${checkedFolder}/${file}`, text);
    const result = unlessStopped(() => program.check(this.current.id, checkedFolder,
                                                     this.canvas.width, this.canvas.height));
    if (result === undefined) return;
    if (result.problem) {
      this.opened.dataset.verdict = 'not built';
      this.status.textContent = `Not checked: ${result.problem}`;
      for (const d of result.diagnostics) this.page.warn(`${d.file}:${d.line}: ${d.message}`);
      return;
    }
    this.showVerdict(result);
  }

  showVerdict(result) {
    this.verdict = result;
    const passed = result.views.every((v) => v.pass);
    this.opened.dataset.verdict = passed ? 'pass' : 'fail';
    const rows = result.views.map((v, k) => element('tr', { className: v.pass ? 'pass' : 'fail' }, [
      element('td', { textContent: v.name || `View ${k + 1}` }),
      element('td', { textContent: v.pass ? 'pass' : 'fail' }),
      element('td', { textContent: `${percent(v.share)} of the pixels differ` }),
      element('td', { textContent: `largest ${v.largest} / 255` }),
    ]));
    this.verdicts.replaceChildren(element('tbody', {}, rows));
    if (passed) {
      this.status.textContent = 'Passed: your picture matches the reference at every view.';
      this.markDone(this.current.id);
      return;
    }
    // The worst view: the largest difference, then the largest share.
    const worst = result.views.reduce((w, v, k) => {
      const a = result.views[w];
      return v.largest > a.largest || (v.largest === a.largest && v.share > a.share) ? k : w;
    }, 0);
    const v = result.views[worst];
    this.page.applyView(this.current.views[worst]);
    this.page.placeProbe(v.worst.x, v.worst.y);
    this.status.textContent = `Failed at ${result.views.filter((x) => !x.pass).length} of ` +
      `${result.views.length} views. The probe is on the worst pixel of ${v.name || `view ${worst + 1}`}, ` +
      `(${v.worst.x}, ${v.worst.y}): yours ${colour(v.student)}, the reference ${colour(v.reference)}.`;
    this.drawOverlay(result, worst);
    this.overlaid = this.overlayKey();
    this.overlayBox.disabled = false;
    this.showOverlay();
    this.page.changed();
  }

  // The difference picture of view `k`, into the overlay canvas (rows from the top there).
  // The program's picture is opaque: a pixel beyond the tolerance red, the others grey by
  // their difference. Over the canvas, the red stays nearly opaque, and a difference within
  // the tolerance shows as a yellow veil as strong as its grey, so that where the pictures
  // agree the canvas shows through untouched.
  drawOverlay(result, k) {
    const pointer = program.difference(k);
    const { width, height } = result;
    this.overlay.width = width;
    this.overlay.height = height;
    if (pointer === 0) return;
    const bytes = Module.HEAPU8.subarray(pointer, pointer + width * height * 4);
    const image = new ImageData(width, height);
    const out = image.data;
    for (let y = 0; y < height; ++y) {
      let from = (height - 1 - y) * width * 4;
      let to = y * width * 4;
      for (let x = 0; x < width; ++x, from += 4, to += 4) {
        const beyond = bytes[from] === 255 && bytes[from + 1] === 0 && bytes[from + 2] === 0;
        out[to] = 255;
        out[to + 1] = beyond ? 0 : 255;
        out[to + 2] = 0;
        out[to + 3] = beyond ? overlayRedAlpha : bytes[from + 1];
      }
    }
    this.overlay.getContext('2d').putImageData(image, 0, 0);
  }

  // What the overlay fits: the view (the probe may move) and the canvas's size.
  overlayKey() {
    return `${this.page.viewState()} ${this.canvas.width}x${this.canvas.height}`;
  }

  // The overlay shows only over the picture it was drawn for: a change of the view or of the
  // canvas's size takes it away, and going back to them brings it back.
  showOverlay() {
    this.overlay.hidden = !(this.overlayBox.checked && !this.overlayBox.disabled &&
                            this.overlaid === this.overlayKey());
  }

  // After a change of the program's state, or of the canvas's size.
  refreshState() {
    if (this.overlaid !== null) this.showOverlay();
  }
}
