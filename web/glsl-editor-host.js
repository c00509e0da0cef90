// glsl-editor-host.js: the page's side of the GLSL editor. The "Edit GLSL" button opens the
// editor (web/editor: CodeMirror, bundled into editor.js) in a frame beside the picture; it
// is loaded only then, so the first frame never waits for it.
//
// The editor lives in a frame of its own because the program's window library listens to
// every key of the page's window: keys typed into the editor would also reach the demo (Escape
// would end it, Backspace would be taken). Keys in a frame stay in its own window.
//
// The frame reaches the program through window.phongGlslProgram (below): the shipped texts of
// the two GLSL files, and a rebuild of the programs from edited texts, with the messages the
// program printed meanwhile (page.js hands each line of standard error to
// Module.onMessageLine).
import { callProgram, ProgramStopped } from './page-program.js';

const editedFolder = '/glsl-editor';  // where the edited texts are handed over
const glslFiles = ['Lumora.glsl', 'MyShadersDemo.glsl'];

let heard = null;  // the lines of standard error while a rebuild runs
Module.onMessageLine = (line) => heard?.push(line);

const program = {
  files: glslFiles,
  // Resolves once the program has started (its file system holds the shipped files).
  started: new Promise((resolve) => {
    const look = () => (Module.calledRun ? resolve() : requestAnimationFrame(look));
    look();
  }),
  shippedText: (file) => Module.FS.readFile(file, { encoding: 'utf8' }),
  // Rebuilds the programs from `texts` ({ file name: text }): 'rebuilt', 'kept' (the programs
  // drawn stay) or 'not running', with the lines the program printed on standard error and,
  // when it is not running, `why` ("The browser took the WebGL context away. Restart...").
  // It goes through the page's one way into the program, which refuses a stopped program.
  rebuild(texts) {
    const { FS } = Module;
    if (!FS.analyzePath(editedFolder).exists) FS.mkdir(editedFolder);
    for (const file of glslFiles) FS.writeFile(`${editedFolder}/${file}`, texts[file]);
    heard = [];
    try {
      const code = callProgram('PhongWebRebuildProgramsFrom', 'number', ['string'], [editedFolder]);
      return { result: code === 1 ? 'rebuilt' : code === 0 ? 'kept' : 'not running', lines: heard };
    } catch (error) {
      if (!(error instanceof ProgramStopped)) throw error;
      const why = error.message[0].toUpperCase() + error.message.slice(1);
      return { result: 'not running', lines: [], why: `${why}. Restart, over the picture, starts the demo again.` };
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
  document.head.appendChild(style);
  section = document.createElement('section');
  section.id = 'glsl-editor';
  section.setAttribute('aria-label', 'GLSL editor');
  const frame = document.createElement('iframe');
  frame.src = 'editor.html';
  frame.title = 'GLSL editor: Lumora.glsl and MyShadersDemo.glsl';
  section.appendChild(frame);
  document.getElementById('stage').after(section);
}

button.addEventListener('click', () => {
  if (!section) {
    openEditor();
  } else {
    section.hidden = !section.hidden;
  }
  button.setAttribute('aria-expanded', String(!section.hidden));
  button.textContent = section.hidden ? 'Edit GLSL' : 'Close the GLSL editor';
});
