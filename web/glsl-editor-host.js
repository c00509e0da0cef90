// glsl-editor-host.js: the page's side of the GLSL editor. The "Edit GLSL" button opens the
// editor (web/editor: CodeMirror, bundled into editor.js) in a frame beside the picture; it
// is loaded only then, so the first frame never waits for it.
//
// The editor lives in a frame of its own because the program's window library listens to
// every key of the page's window: keys typed into the editor would also reach the demo (Escape
// would end it, Backspace would be taken). Keys in a frame stay in its own window.
//
// The frame reaches the program through window.phongGlslProgram (below): the names and the
// shipped texts of the GLSL files, and a rebuild of the programs from edited texts, with the
// messages the program printed meanwhile (page.js hands each line of standard error to
// Module.onMessageLine). The names come from the program once it has started, so the frame
// is loaded only then.

const editedFolder = '/glsl-editor';  // where the edited texts are handed over
let glslFiles = [];  // filled in by the program's start

let heard = null;  // the lines of standard error while a rebuild runs
Module.onMessageLine = (line) => heard?.push(line);

const program = {
  get files() { return glslFiles; },
  // Resolves once the program has started (its file system holds the shipped files).
  started: new Promise((resolve) => {
    const look = () => {
      if (!Module.calledRun) return requestAnimationFrame(look);
      glslFiles = Module.ccall('PhongWebGlslFiles', 'string', [], []).split('\n');
      return resolve();
    };
    look();
  }),
  shippedText: (file) => Module.FS.readFile(file, { encoding: 'utf8' }),
  // Rebuilds the programs from `texts` ({ file name: text }): 'rebuilt', 'kept' (the programs
  // drawn stay) or 'not running', with the lines the program printed on standard error.
  rebuild(texts) {
    const { FS } = Module;
    if (!FS.analyzePath(editedFolder).exists) FS.mkdir(editedFolder);
    for (const file of glslFiles) FS.writeFile(`${editedFolder}/${file}`, texts[file]);
    heard = [];
    try {
      const code = Module.ccall('PhongWebRebuildProgramsFrom', 'number', ['string'], [editedFolder]);
      return { result: code === 1 ? 'rebuilt' : code === 0 ? 'kept' : 'not running', lines: heard };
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
  section.appendChild(frame);
  program.started.then(() => {
    frame.title = `GLSL editor: ${glslFiles.join(' and ')}`;
    frame.src = 'editor.html';
  });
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
