// glsl-text.mjs: what the GLSL editor works out from texts alone, without a page: whether a
// text may be handed to the program, and where in the two files the program's messages of a
// rebuild point.
//
// Line numbers count from 1, as the shader manager and the editor count them.

// The most one file may hold, in characters. The shipped files hold about 15,000; a file of
// 1 MiB still compiles in a moment and, with the other, fits the browser's local storage.
export const maxTextLength = 1024 * 1024;

// The problems that keep `text`, the contents of `file`, from being handed to the program,
// each { file, line, message } (line 0: the whole file).
export function textProblems(file, text) {
  if (text.length > maxTextLength) {
    return [{ file, line: 0, message: `${file} holds ${text.length.toLocaleString('en')} characters, ` +
                                      `more than the ${maxTextLength.toLocaleString('en')} (1 MiB) a file may hold.` }];
  }
  if (text.trim() === '') {
    return [{ file, line: 0, message: `${file} is empty: the demo builds its programs from ` +
                                      'the blocks in it. Restore brings back the shipped file.' }];
  }
  // A NUL byte would cut the text short on its way to the GLSL compiler.
  const problems = [];
  text.split('\n').forEach((line, i) => {
    if (line.includes('\0')) {
      problems.push({ file, line: i + 1, message: `Line ${i + 1} of ${file} holds a NUL byte ` +
                                                  '(shown as a red dot), which GLSL text may not hold.' });
    }
  });
  return problems;
}

// What the shader manager reads as a word break (shader/GlShaderMgr.cpp).
const wordBreaks = /[ \t\r\n\v\f]+/;

// Where each block of `text` (the file `file`) is: a map from its name to { file, firstLine,
// lineCount }, firstLine being the file's line of the block's first text line. A block's
// lines run from its "#beginglsl <type> <name>" line to the next "#endglsl" line, as the
// shader manager reads them.
export function blocksOf(file, text) {
  const blocks = new Map();
  let open = null;
  text.split('\n').forEach((line, i) => {
    const words = line.split(wordBreaks).filter((word) => word !== '');
    const first = words[0] ?? '';
    if (first.startsWith('#beginglsl')) {
      open = { file, firstLine: i + 2, lineCount: 0, name: words[2] ?? '' };
    } else if (first.startsWith('#endglsl')) {
      if (open && !blocks.has(open.name)) {
        blocks.set(open.name, { file: open.file, firstLine: open.firstLine, lineCount: open.lineCount });
      }
      open = null;
    } else if (open) {
      ++open.lineCount;
    }
  });
  return blocks;
}

// The file line of line `joinedLine` of a shader joined from the blocks `names` in that order
// (its compiler's line numbers); a line past the end is the last block's last line.
function lineInFiles(blocks, names, joinedLine) {
  const known = names.map((name) => blocks.get(name)).filter(Boolean);
  if (known.length === 0) return null;
  let rest = Math.max(joinedLine, 1);
  for (const block of known) {
    if (rest <= block.lineCount) return { file: block.file, line: block.firstLine + rest - 1 };
    rest -= block.lineCount;
  }
  const last = known[known.length - 1];
  return { file: last.file, line: last.firstLine + Math.max(last.lineCount - 1, 0) };
}

// A line of a compiler's log that names a line: "ERROR: 0:173: 'x' : syntax error" (ANGLE,
// in the browser) or "0:173(5): error: ..." (Mesa, on the desktop).
const logLine = /^\s*(?:(ERROR|WARNING):\s*)?\d+:(\d+)(?:\(\d+\))?:\s*(?:(error|warning):)?/i;

// The program's messages of one rebuild (`lines`, as printed on standard error) turned into
// diagnostics of the two files, `texts` being { file name: text } as they were handed over:
// { diagnostics: [{ file, line, severity, message }], general: [lines that name no line] }.
// A loader message names its file and line; a compiler log names lines of the shader joined
// from the blocks that the next line lists, which are found in the files here.
export function diagnosticsFromMessages(lines, texts) {
  const blocks = new Map();
  for (const [file, text] of Object.entries(texts)) {
    for (const [name, block] of blocksOf(file, text)) if (!blocks.has(name)) blocks.set(name, block);
  }
  const diagnostics = [];
  const general = [];
  const seen = new Set();
  // One mark for a log line that several shaders share (a block in both programs).
  const add = (diagnostic, text = diagnostic.message) => {
    const key = `${diagnostic.file}:${diagnostic.line}:${text}`;
    if (!seen.has(key)) diagnostics.push(diagnostic);
    seen.add(key);
  };
  let log = null;  // the log lines of a failed compile, until the list of its blocks
  let previous = '';
  for (const line of lines) {
    const loader = /^\s*Error on line (\d+) of (.+)\.$/.exec(line);
    const joined = /^\s*Above errors from compiling: (.*)\.$/.exec(line);
    if (loader && loader[2] in texts) {
      if (general[general.length - 1] === previous) general.pop();  // the message it ends
      add({ file: loader[2], line: Number(loader[1]), severity: 'error', message: previous.trim() });
    } else if (/Shader compilation failed!$/.test(line)) {
      log = [];
    } else if (log && joined) {
      const names = joined[1].split(', ');
      for (const entry of log) {
        const match = logLine.exec(entry);
        const place = match && lineInFiles(blocks, names, Number(match[2]));
        if (!place) {
          if (entry.trim() !== '') general.push(entry);
          continue;
        }
        const warning = /^warning$/i.test(match[1] ?? match[3] ?? '');
        add({ ...place, severity: warning ? 'warning' : 'error',
              message: `${entry.trim()}\n(line ${match[2]} of the shader joined from ${names.join(', ')})` },
            entry.trim());
      }
      log = null;
    } else if (log) {
      log.push(line);
    } else if (line.trim() !== '') {
      general.push(line);
    }
    previous = line;
  }
  return { diagnostics, general };
}
