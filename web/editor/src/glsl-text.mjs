// glsl-text.mjs: what the GLSL editor works out from texts alone, without a page: whether a
// text may be handed to the program, and which lines of the two files the program's messages
// of a rebuild point at (the program itself places a compiler's line in the files).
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

// The file line of line `joinedLine` of a shader joined from the blocks `names` in that order
// (its compiler's line numbers), as the program places it in the texts of its last rebuild
// (shader/GlslLineMap.h, through PhongWebFileLineOf); a line past the end is the last block's
// last line. `fileLineOf` is the program's call: (names, joinedLine) to "file:line" or "".
function lineInFiles(fileLineOf, names, joinedLine) {
  const place = fileLineOf(names.join(', '), joinedLine);
  const colon = place.lastIndexOf(':');
  return colon > 0 ? { file: place.slice(0, colon), line: Number(place.slice(colon + 1)) } : null;
}

// The program's PhongWebFileLineOf, in the page that holds the editor's frame.
function programFileLineOf(names, joinedLine) {
  return globalThis.parent.Module.ccall('PhongWebFileLineOf', 'string', ['string', 'number'],
                                        [names, joinedLine]);
}

// A line of a compiler's log that names a line: "ERROR: 0:173: 'x' : syntax error" (ANGLE,
// in the browser) or "0:173(5): error: ..." (Mesa, on the desktop).
const logLine = /^\s*(?:(ERROR|WARNING):\s*)?\d+:(\d+)(?:\(\d+\))?:\s*(?:(error|warning):)?/i;

// The program's messages of one rebuild (`lines`, as printed on standard error) turned into
// diagnostics of the two files, `texts` being { file name: text } as they were handed over:
// { diagnostics: [{ file, line, severity, message }], general: [lines that name no line] }.
// A loader message names its file and line; a compiler log names lines of the shader joined
// from the blocks that the next line lists, which are found in the files here.
export function diagnosticsFromMessages(lines, texts, fileLineOf = programFileLineOf) {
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
        const place = match && lineInFiles(fileLineOf, names, Number(match[2]));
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
