// glsl-editor-host.js: the page's side of the GLSL editor. The "Edit GLSL" button opens the
// editor (web/editor: CodeMirror, bundled into editor.js) in a frame beside the picture; it
// is loaded only then, so the first frame never waits for it.
//
// Keys typed into the editor do not reach the demo, frame or not: the demo hears keys only on
// its canvas (WebPlatform.cpp). The editor keeps a frame of its own for its document: its
// styles (editor.css, CodeMirror's) and the page's (page.css) cannot reach each other, and
// the bundle and its document come and go with the frame, without touching the page's.
//
// The frame reaches the program through window.phongGlslProgram (below): the names and the
// shipped texts of the GLSL files, where their edits are stored, the texts a link carries
// (page-link-glsl.js, which also asks for the edited texts), and a rebuild of the programs
// from edited texts, with the messages the program printed meanwhile (page.js hands each line
// of standard error to Module.onMessageLine, and they stay in the page's Messages). A good
// rebuild takes the lines of the failed rebuilds before it out of Messages: they no longer
// hold. The names come from the program once it has started, so the frame is loaded only then.
import { callProgram, maxGlslFileBytes, ProgramStopped, useTextLimits } from './page-program.js';

const editedFolder = '/glsl-editor';  // where the edited texts are handed over
let glslFiles = [];  // filled in by the program's start

let heard = null;  // the lines of standard error while a rebuild runs
Module.onMessageLine = (line) => heard?.push(line);
const failedLines = new Set();  // in Messages from failed rebuilds, until a good one

// The one call into the program of a rebuild: { result: 1 rebuilt, 0 kept, -1 not running,
// diagnostics: [{ file, line, severity, message, block }] } (WebGlslEditing.cpp).
function rebuildFrom(folder) {
  return JSON.parse(callProgram('PhongWebRebuildProgramsFrom', 'string', ['string'], [folder]));
}

// After a good rebuild, Messages no longer show the failures before it, and say why.
function clearFailedLines() {
  if (failedLines.size === 0) return;
  for (const line of failedLines) Module.messages.remove(line);
  failedLines.clear();
  Module.messages.add('The programs were rebuilt from the GLSL editor\'s texts; the messages ' +
                      'of the failed rebuild are cleared.');
}

const program = {
  get files() { return glslFiles; },
  // The most bytes a file may hold, from the program's table (read before the editor opens).
  get maxFileBytes() { return maxGlslFileBytes(); },
  // Resolves once the program has started (its file system holds the shipped files).
  started: new Promise((resolve) => {
    const look = () => {
      if (!Module.calledRun) return requestAnimationFrame(look);
      glslFiles = callProgram('PhongWebGlslFiles', 'string', [], []).split('\n');
      // The limit of a file is the table's; the panel reads the table too, perhaps later.
      if (maxGlslFileBytes() === null) {
        useTextLimits(JSON.parse(callProgram('PhongWebParameterTable', 'string', [], [])).textLimits);
      }
      return resolve();
    };
    look();
  }),
  shippedText: (file) => Module.FS.readFile(file, { encoding: 'utf8' }),
  // The exercise open (page-exercises.js), whose work the editor keeps apart, or null, and its
  // start texts ({ file name: text }).
  exercise: null,
  exerciseStarts: null,
  // The text of `file` that is not stored, as nothing was edited: the exercise's start while
  // one is open, else the shipped file.
  startText: (file) => (program.exercise === null ? program.shippedText(file) : program.exerciseStarts[file]),
  // Where the browser's local storage keeps the edited text of `file`: the page's own edits,
  // or, while an exercise is open, the student's work on it.
  storageKey: (file) => (program.exercise === null ? `phong-demo/glsl/${file}`
                                                   : `phong-demo/exercise/${program.exercise}/${file}`),
  // The text of `file` stored under its key now, or null (none, or no storage).
  storedText(file) {
    try {
      return localStorage.getItem(program.storageKey(file));
    } catch {
      return null;
    }
  },
  // Stores `texts` ({ file name: text }) under their keys now; without storage, nothing.
  storeTexts(texts) {
    for (const [file, text] of Object.entries(texts)) {
      try {
        localStorage.setItem(program.storageKey(file), text);
      } catch {
        return;
      }
    }
  },
  // Set by the editor once it runs: its Apply, which marks a failed rebuild's lines, and what
  // stores the edits not yet stored, at once (before the keys change to another exercise's).
  apply: null,
  storeNow: null,
  // Set by the editor once it runs: its texts, and how it shows texts from a link.
  editorTexts: null,
  showTexts: null,
  linkTexts: null,  // { texts, source } from a link or an exercise, for the editor to show when it starts
  // The texts that differ from the shipped ones ({ file name: text }): the editor's, once it
  // is open, else those stored from the last visit.
  editedTexts() {
    const texts = program.editorTexts?.() ??
                  Object.fromEntries(glslFiles.map((file) => [file, program.storedText(file)]));
    return Object.fromEntries(Object.entries(texts).filter(
      ([file, text]) => text !== null && text !== program.shippedText(file)));
  },
  // Tells the page that the edited texts may have changed (the box of "Copy link" follows).
  edited: () => window.dispatchEvent(new Event('phong-glsl-edited')),
  // Opens the editor with `texts` ({ file name: text }) from `source`, a link or an exercise
  // ('link', 'exercise'); they are drawn only when the student applies them.
  openWithTexts(texts, source = 'link') {
    if (program.showTexts) program.showTexts(texts, source);
    else program.linkTexts = { texts, source };
    setOpen(true);
  },
  // Rebuilds the programs from `texts` ({ file name: text }): 'rebuilt', 'kept' (the programs
  // drawn stay) or 'not running', with the list of what a failed rebuild said at the files'
  // lines (`diagnostics`), the lines the program printed on standard error and,
  // when it is not running, `why` ("The browser took the WebGL context away. Restart...").
  // It goes through the page's one way into the program, which refuses a stopped program.
  rebuild(texts) {
    const { FS } = Module;
    if (!FS.analyzePath(editedFolder).exists) FS.mkdir(editedFolder);
    for (const file of glslFiles) FS.writeFile(`${editedFolder}/${file}`, texts[file]);
    heard = [];
    try {
      const { result: code, diagnostics } = rebuildFrom(editedFolder);
      if (code === 1) clearFailedLines();
      if (code === 0) for (const line of heard) failedLines.add(line);
      return { result: code === 1 ? 'rebuilt' : code === 0 ? 'kept' : 'not running', diagnostics, lines: heard };
    } catch (error) {
      if (!(error instanceof ProgramStopped)) throw error;
      const why = error.message[0].toUpperCase() + error.message.slice(1);
      return { result: 'not running', diagnostics: [], lines: [], why: `${why}. Restart, over the picture, starts the demo again.` };
    } finally {
      heard = null;
    }
  },
};
window.phongGlslProgram = program;

const button = document.getElementById('edit-glsl');
let section = null;

function openEditor() {
  const style = document.createElement('link');
  style.rel = 'stylesheet';
  style.href = 'glsl-editor-host.css';
  style.addEventListener('load', bringIntoView);  // where the section is depends on its rules
  document.head.appendChild(style);
  section = document.createElement('section');
  section.id = 'glsl-editor';
  section.setAttribute('aria-label', 'GLSL editor');
  const frame = document.createElement('iframe');
  section.appendChild(frame);
  program.started.then(() => {
    frame.title = `GLSL editor: ${glslFiles.join(' and ')}`;
    frame.src = 'editor.html';
  });
  document.getElementById('stage').after(section);
  return frame;
}

// The editor comes into view, which on a phone is far above the button (under the picture,
// which stays at the top), and takes the keys: editor.mjs focuses it once loaded.
let frame = null;
const bringIntoView = () => section.hidden || section.scrollIntoView({ block: 'start' });
function setOpen(open) {
  if (!section) {
    if (!open) return;
    frame = openEditor();
  } else if (section.hidden === open) {
    section.hidden = !open;
    if (open) frame.focus();
  }
  button.setAttribute('aria-expanded', String(!section.hidden));
  button.textContent = section.hidden ? 'Edit GLSL' : 'Close the GLSL editor';
  if (section.hidden) button.scrollIntoView({ block: 'nearest' });
  else bringIntoView();
}
button.addEventListener('click', () => setOpen(!section || section.hidden));
