// glsl-text.mjs: what the GLSL editor works out from texts alone, without a page: whether a
// text may be handed to the program. Which lines of the files a rebuild's messages point at,
// the program says itself (the list of its rebuild, glsl-editor-host.js).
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
