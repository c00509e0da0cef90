// glsl-text.mjs: what the GLSL editor works out from texts alone, without a page: whether a
// text may be handed to the program. Which lines of the files a rebuild's messages point at,
// the program says itself (the list of its rebuild, glsl-editor-host.js).
//
// Line numbers count from 1, as the shader manager and the editor count them.

// How many bytes `text` takes in UTF-8, as the program reads a file: a code unit of UTF-16
// takes one to three, a surrogate pair four.
export function utf8Length(text) {
  let bytes = text.length;
  for (let i = 0; i < text.length; ++i) {
    const unit = text.charCodeAt(i);
    if (unit >= 0xd800 && unit <= 0xdbff) ++i, bytes += 2;  // a pair: 4 bytes for 2 units
    else if (unit >= 0x800) bytes += 2;
    else if (unit >= 0x80) bytes += 1;
  }
  return bytes;
}

// Whether `text` takes more than `maxBytes` in UTF-8; a text of at most a third as many code
// units cannot, and is not counted.
export function overBytes(text, maxBytes) {
  return text.length * 3 > maxBytes && utf8Length(text) > maxBytes;
}

// `n` bytes, as the messages say it: 1,048,576 (1 MiB).
export function bytesText(n) {
  const mebibytes = n / (1024 * 1024);
  return `${n.toLocaleString('en')}${Number.isInteger(mebibytes) ? ` (${mebibytes} MiB)` : ''}`;
}

// The problems that keep `text`, the contents of `file`, from being handed to the program,
// each { file, line, message } (line 0: the whole file). `maxBytes`: the most a file may hold
// (the program's table says it).
export function textProblems(file, text, maxBytes) {
  if (overBytes(text, maxBytes)) {
    return [{ file, line: 0, message: `${file} holds ${utf8Length(text).toLocaleString('en')} bytes, ` +
                                      `more than the ${bytesText(maxBytes)} a file may hold.` }];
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
