// editor.mjs: the GLSL editor in its frame (editor.html), bundled by esbuild into editor.js.
//
// Each GLSL file has its own CodeMirror state (its text, undo history and diagnostics); the
// one view shows the file whose button is pressed. Apply (Ctrl+Enter) hands both texts to the
// program, through the page's window.phongGlslProgram (glsl-editor-host.js), and marks what
// its messages say at their lines. Restore puts the shipped files back and rebuilds from
// them. Every edit is kept in the browser's local storage, so a reload brings it back; it is
// drawn once applied. The editor opens at calcPhongLighting, the function a lesson edits.
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { cpp } from '@codemirror/lang-cpp';
import { bracketMatching, indentOnInput } from '@codemirror/language';
import { lintGutter, lintKeymap, setDiagnostics } from '@codemirror/lint';
import { highlightSelectionMatches, searchKeymap } from '@codemirror/search';
import { Annotation, EditorSelection, EditorState, Facet, Prec } from '@codemirror/state';
import { oneDark } from '@codemirror/theme-one-dark';
import {
  drawSelection, EditorView, highlightActiveLine, highlightActiveLineGutter,
  highlightSpecialChars, keymap, lineNumbers,
} from '@codemirror/view';

import { bytesText, overBytes, textProblems, utf8Length } from './glsl-text.mjs';

const program = window.parent.phongGlslProgram;
const files = program.files;
const maxBytes = program.maxFileBytes;  // the program's own limit of a file, from its table

const statusLine = document.getElementById('status');
const problemList = document.getElementById('problems');
const tabs = {};
const states = {};   // each file's state while another file is shown
const shipped = {};  // each file's text as the program shipped it
let shown = files[0];
let view = null;

const count = (n) => n.toLocaleString('en');

function setStatus(kind, text) {
  statusLine.className = kind;
  statusLine.textContent = text;
}

function stateOf(file) {
  return file === shown ? view.state : states[file];
}

// Changes `file`'s state by `change`, shown or not. A change of the text is stored, but for
// one from a link (the only changes made here with an annotation).
function update(file, change) {
  if (file === shown) {
    view.dispatch(change);
  } else {
    states[file] = states[file].update(change).state;
    if (change.changes && change.annotations === undefined) keep(file);
  }
}

// --- Local storage ---------------------------------------------------------------------------
// A file's text is stored once typing pauses, not at every key: storing a file of 1 MiB takes
// longer than a key's edit. What is not stored yet is stored at once when the page is hidden
// or goes away. The shipped text is not stored: Restore, or an edit undone, leaves nothing
// behind (in an exercise, its start). A browser may refuse the storage altogether (site data blocked): the editor works
// as well, and says that the edits will not be kept.
const storePauseMs = 800;

// The browser's local storage, or the error it was refused with.
function openStorage() {
  try {
    return window.localStorage;  // reading the property is what throws
  } catch (error) {
    return error;
  }
}
const storage = openStorage();
const storageRefused = storage instanceof Error ? storage : null;
const unstored = new Set();  // the files edited since they were last stored
let storeTimer = 0;

function storedText(file) {
  if (storageRefused) return null;
  try {
    return storage.getItem(program.storageKey(file));
  } catch {
    return null;
  }
}

// Notes that `file` has changed; it is stored when typing pauses.
function keep(file) {
  unstored.add(file);
  clearTimeout(storeTimer);
  storeTimer = setTimeout(storeEdits, storePauseMs);
}

function storeEdits() {
  clearTimeout(storeTimer);
  for (const file of storageRefused ? [] : unstored) {
    const text = stateOf(file).doc.toString();
    try {
      if (text === program.startText(file)) {
        storage.removeItem(program.storageKey(file));
      } else {
        storage.setItem(program.storageKey(file), text);
      }
    } catch (error) {
      setStatus('refused', `Your edits of ${file} could not be kept for the next visit: the ` +
                           `browser refused to store them (${error.name}).`);
    }
  }
  unstored.clear();
  program.edited();
}
window.addEventListener('pagehide', storeEdits);
document.addEventListener('visibilitychange', () => document.hidden && storeEdits());

// --- The editor ------------------------------------------------------------------------------
const fileName = Facet.define({ combine: (values) => values[0] });
// A link's texts, put in by opening the link: not stored until the student edits them, so
// that opening a link leaves the edits kept from the last visit as they are.
const fromLink = Annotation.define();

// A change that would make a file longer than a file may be is refused whole, before the
// editor takes it in: a 10 MB paste leaves the text as it was.
const lengthGuard = EditorState.transactionFilter.of((transaction) => {
  if (!transaction.docChanged) return transaction;
  const text = transaction.newDoc.length * 3 > maxBytes ? transaction.newDoc.toString() : '';
  if (!overBytes(text, maxBytes)) return transaction;
  const file = transaction.startState.facet(fileName);
  setStatus('refused', `That change was refused: ${file} would hold ` +
                       `${count(utf8Length(text))} bytes, and a file may hold at ` +
                       `most ${bytesText(maxBytes)}.`);
  return [];
});

function extensions(file) {
  return [
    fileName.of(file),
    lineNumbers(),
    lintGutter(),
    highlightActiveLineGutter(),
    highlightSpecialChars(),  // a NUL byte shows as a red dot
    history(),
    drawSelection(),
    indentOnInput(),
    bracketMatching(),
    highlightActiveLine(),
    EditorView.lineWrapping,  // the start of every line stays in view, however narrow the frame
    highlightSelectionMatches(),
    cpp(),  // GLSL is close enough to C for its highlighting
    oneDark,
    lengthGuard,
    Prec.highest(keymap.of([{ key: 'Mod-Enter', run: () => (apply(), true) }])),
    keymap.of([...defaultKeymap, ...historyKeymap, ...searchKeymap, ...lintKeymap, indentWithTab]),
    EditorView.updateListener.of((u) => {
      if (u.docChanged && !u.transactions.some((t) => t.annotation(fromLink))) keep(file);
    }),
    EditorView.contentAttributes.of({ 'aria-label': `${file}, GLSL` }),
  ];
}

function show(file) {
  if (file !== shown) {
    states[shown] = view.state;
    shown = file;
    view.setState(states[file]);
  }
  for (const [name, tab] of Object.entries(tabs)) tab.setAttribute('aria-pressed', String(name === file));
}

// Shows line `line` of `file` and puts the cursor at its start.
function goTo(file, line) {
  show(file);
  const at = view.state.doc.line(Math.min(Math.max(line, 1), view.state.doc.lines));
  view.dispatch({ selection: EditorSelection.cursor(at.from), scrollIntoView: true });
  view.focus();
}

// --- What a rebuild found --------------------------------------------------------------------
// `found`: { file, line, severity, message } (line 0: the whole file); `general`: lines of
// the program's messages that name no place.
function showProblems(found, general = []) {
  for (const file of files) {
    const doc = stateOf(file).doc;
    const marks = found.filter((p) => p.file === file && p.line > 0).map((p) => {
      const line = doc.line(Math.min(p.line, doc.lines));
      return { from: line.from, to: line.to, severity: p.severity ?? 'error', message: p.message };
    });
    update(file, setDiagnostics(stateOf(file), marks));
    const counter = tabs[file].querySelector('.count');
    counter.textContent = marks.length ? String(marks.length) : '';
    counter.title = marks.length ? `${marks.length} problem(s) marked` : '';
  }
  problemList.replaceChildren();
  for (const p of found) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = `${p.file}${p.line > 0 ? `:${p.line}` : ''}  ${p.message.split('\n')[0]}`;
    button.addEventListener('click', () => goTo(p.file, p.line));
    item.appendChild(button);
    problemList.appendChild(item);
  }
  for (const line of general) {
    const item = document.createElement('li');
    item.className = 'general';
    item.textContent = line;
    problemList.appendChild(item);
  }
  // The first file with a mark is shown when the one shown has none.
  const marked = found.filter((p) => p.line > 0);
  if (marked.length && !marked.some((p) => p.file === shown)) show(marked[0].file);
}

// Each place once, though several messages may point at it.
function places(found) {
  return [...new Set(found.map((p) => (p.line > 0 ? `${p.file} line ${p.line}` : p.file)))].join(', ');
}

// Rebuilds the programs from both texts; 'rebuilt', 'kept', 'refused' or 'not running'.
function apply() {
  const texts = Object.fromEntries(files.map((file) => [file, stateOf(file).doc.toString()]));
  const refused = files.flatMap((file) => textProblems(file, texts[file], maxBytes));
  if (refused.length) {
    showProblems(refused);
    setStatus('refused', `Nothing was rebuilt: ${refused[0].message}` +
                         (refused.length > 1 ? ` (and ${refused.length - 1} more: ${places(refused.slice(1))})` : '') +
                         ' The programs drawn stay.');
    return 'refused';
  }
  const { result, diagnostics: said, why } = program.rebuild(texts);
  if (result === 'not running') {
    setStatus('refused', why ? `Nothing was rebuilt. ${why}`
                             : 'The demo is not running, so there is nothing to rebuild. Reload the page to start it.');
    return result;
  }
  // The program's list: a line of a file is marked there, a message that names none is listed.
  const diagnostics = said.filter((d) => d.file in texts && d.line > 0).map((d) =>
    ({ ...d, message: d.block ? `${d.message}\n(in the block ${d.block})` : d.message }));
  const general = said.filter((d) => !(d.file in texts && d.line > 0)).map((d) => d.message);
  showProblems(diagnostics, general);
  if (result === 'rebuilt') {
    setStatus('rebuilt', 'Rebuilt: the picture is drawn with the edited files.');
  } else {
    setStatus('kept', `Not rebuilt: ${diagnostics.length ? `problems at ${places(diagnostics)}` : 'see the messages below'}. ` +
                      'The last good programs stay in use.');
  }
  return result;
}

function restore() {
  for (const file of files) update(file, { changes: { from: 0, to: stateOf(file).doc.length, insert: shipped[file] } });
  if (apply() === 'rebuilt') {
    setStatus('rebuilt', 'Restored the shipped files, and rebuilt the programs from them. ' +
                         'Ctrl+Z in the editor brings your text back.');
  }
}

// --- Files in and out ------------------------------------------------------------------------
// A file is read only when it can fit: a 10 MB file is refused on its size alone.
async function open(input) {
  const [chosen] = input.files;
  input.value = '';  // the same file may be chosen again
  if (!chosen) return;
  if (chosen.size > maxBytes) {
    setStatus('refused', `${chosen.name} was not opened: it holds ${count(chosen.size)} bytes, and a file ` +
                         `may hold at most ${bytesText(maxBytes)}.`);
    return;
  }
  const text = await chosen.text();
  const file = shown;
  update(file, { changes: { from: 0, to: stateOf(file).doc.length, insert: text } });
  const problems = textProblems(file, text, maxBytes);
  setStatus(problems.length ? 'refused' : '',
            `Opened ${chosen.name} (${count(chosen.size)} bytes) as ${file}. ` +
            (problems.length ? `It cannot be applied as it is: ${problems[0].message}`
                             : 'Apply (Ctrl+Enter) draws with it.') +
            ' Ctrl+Z in the editor brings the text before it back.');
}

// Each file's download link points at a fresh copy of its text whenever it is about to be used.
function downloadLink(file) {
  const link = document.createElement('a');
  link.download = file;
  link.href = '#';
  link.textContent = file;
  const refresh = () => {
    if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([stateOf(file).doc.toString()], { type: 'text/plain' }));
  };
  for (const event of ['pointerdown', 'focus', 'click']) link.addEventListener(event, refresh);
  return link;
}

// --- Texts from a link ----------------------------------------------------------------------
// Each text goes in as a change, which Ctrl+Z takes back; nothing is drawn until Apply.
// `source`: 'link' (a link's edits) or 'exercise' (the student's work on it, or its start).
function showTexts(texts, source = 'link') {
  const changed = files.filter((file) => file in texts && texts[file] !== stateOf(file).doc.toString());
  for (const file of changed) {
    update(file, { changes: { from: 0, to: stateOf(file).doc.length, insert: texts[file] },
                   annotations: fromLink.of(true) });
  }
  if (changed.length) show(changed[0]);
  const what = source === 'exercise' ? 'The exercise\'s texts (your work on it, or its start)'
                                     : 'The link\'s edits';
  setStatus('', `${what} of ${Object.keys(texts).join(' and ')} are in the editor. They ` +
                'are not drawn yet: Apply (Ctrl+Enter) draws them' +
                (changed.length ? '; Ctrl+Z in the editor brings back the text before them.' : '.'));
}

// --- Where the editor opens ----------------------------------------------------------------
// At the definition of calcPhongLighting in Lumora.glsl, the function a lesson edits: the
// line in its block that starts "vec3 calcPhongLighting(" (the other blocks only declare
// it). A text without it opens at its first line.
const lesson = { file: 'Lumora.glsl', block: 'calcPhongLighting' };

function lessonLine(text) {
  const lines = text.split('\n');
  const begin = new RegExp(`^\\s*#beginglsl\\s+\\S+\\s+${lesson.block}\\s*$`);
  const definition = new RegExp(`^\\s*vec3\\s+${lesson.block}\\s*\\(`);
  const first = lines.findIndex((line) => begin.test(line));
  if (first < 0) return 1;
  for (let i = first + 1; i < lines.length && !/^\s*#endglsl/.test(lines[i]); ++i) {
    if (definition.test(lines[i])) return i + 1;
  }
  return first + 2;  // the block's first line
}

function openAtLesson() {
  if (!files.includes(lesson.file)) return;
  show(lesson.file);
  const at = view.state.doc.line(lessonLine(view.state.doc.toString()));
  view.dispatch({ selection: EditorSelection.cursor(at.from),
                  effects: EditorView.scrollIntoView(at.from, { y: 'start' }) });
}

// --- Start -----------------------------------------------------------------------------------
await program.started;
const restored = [];
for (const file of files) {
  shipped[file] = program.shippedText(file);
  const kept = storedText(file);
  if (kept !== null && kept !== shipped[file]) restored.push(file);
  states[file] = EditorState.create({ doc: kept ?? shipped[file], extensions: extensions(file) });

  const tab = document.createElement('button');
  tab.type = 'button';
  tab.dataset.file = file;
  tab.append(file, Object.assign(document.createElement('span'), { className: 'count' }));
  tab.addEventListener('click', () => show(file));
  tabs[file] = tab;
  document.getElementById('tabs').appendChild(tab);
  document.getElementById('downloads').appendChild(downloadLink(file));
}
view = new EditorView({ state: states[shown], parent: document.getElementById('editor') });
show(shown);
document.getElementById('apply').addEventListener('click', apply);
document.getElementById('restore').addEventListener('click', restore);
document.getElementById('open-file').addEventListener('change', (event) => open(event.target));
if (storageRefused) {
  setStatus('refused', 'Edit the files, then Apply (Ctrl+Enter) to draw with them. Your edits ' +
                       'will not be kept for the next visit: the browser does not let this page ' +
                       `store anything (${storageRefused.name}).`);
} else {
  setStatus('', restored.length
    ? `Your edits of ${restored.join(' and ')} from the last visit are back. They are not drawn ` +
      'yet: Apply (Ctrl+Enter) draws them; Restore brings back the shipped files.'
    : 'Edit the files, then Apply (Ctrl+Enter) to draw with them.');
}
if (program.linkTexts) showTexts(program.linkTexts.texts, program.linkTexts.source);
openAtLesson();
program.editorTexts = () => Object.fromEntries(files.map((file) => [file, stateOf(file).doc.toString()]));
program.showTexts = showTexts;
program.apply = apply;
program.storeNow = storeEdits;
view.focus();
document.body.dataset.ready = 'true';
