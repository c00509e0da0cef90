// The GLSL editor of the page: loaded when first opened; an edit applied is drawn, a compile
// error is marked at its line and the picture stays, Restore brings the shipped files back;
// edits survive a reload; texts that cannot be handed over are refused with a message. And,
// without a browser, where the program's messages point in the two files.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import { browserAndSiteForEachFile, build, DemoPage } from './demo-page.mjs';
import { expectLike } from './reference-pictures.mjs';
import { shareOfDifferingPixels } from './png.mjs';
import { diagnosticsFromMessages } from '../../web/editor/src/glsl-text.mjs';

const shipped = {
  'Lumora.glsl': await readFile(path.join(build.packageDir, 'Lumora.glsl'), 'utf8'),
  'MyShadersDemo.glsl': await readFile(path.join(build.packageDir, 'MyShadersDemo.glsl'), 'utf8'),
};

// `text` with the first occurrence of `old` replaced; fails when there is none.
function edited(text, old, by) {
  assert.ok(text.includes(old), `no ${JSON.stringify(old)} in the text`);
  return text.replace(old, by);
}

// The 1-based number of the first line of `text` that starts with `start` (after its indent).
function lineStarting(text, start) {
  const index = text.split('\n').findIndex((line) => line.trimStart().startsWith(start));
  assert.ok(index >= 0, `no line starts with ${start}`);
  return index + 1;
}

// The editor of `demo`'s page, opened by its button, in its frame.
class Editor {
  static async open(demo) {
    await demo.page.click('#edit-glsl');
    const frame = await (await demo.page.waitForSelector('#glsl-editor iframe')).contentFrame();
    await frame.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
    await demo.resizeCanvas(800, 600);  // the editor takes its width from the picture
    return new Editor(demo, frame);
  }

  constructor(demo, frame) {
    this.demo = demo;
    this.frame = frame;
  }

  async chord(modifier, key) {
    const { keyboard } = this.demo.page;
    await keyboard.down(modifier);
    await keyboard.press(key);
    await keyboard.up(modifier);
  }

  // Puts the cursor on line `line` of the shown file through the editor's go-to-line dialog.
  async goToLine(line) {
    const { keyboard } = this.demo.page;
    await this.frame.click('.cm-content');
    await keyboard.down('Control');
    await this.chord('Alt', 'KeyG');
    await keyboard.up('Control');
    await this.frame.waitForSelector('.cm-goto-line input');
    await this.chord('Control', 'KeyA');  // the line the cursor is on is written in
    await keyboard.type(String(line));
    await keyboard.press('Enter');
    await this.frame.waitForSelector('.cm-goto-line', { hidden: true });
  }

  async showFile(file) {
    await this.frame.click(`#tabs button[data-file="${file}"]`);
  }

  // Replaces the shown file's text as a paste from the clipboard would (`make` builds the text
  // in the frame, for texts too large to send).
  async paste(text, make = (t) => t) {
    await this.frame.click('.cm-content');
    await this.chord('Control', 'KeyA');
    await this.frame.evaluate((t, makeSource) => {
      const data = new DataTransfer();
      data.setData('text/plain', (0, eval)(makeSource)(t));
      document.querySelector('.cm-content').dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, text, make.toString());
  }

  async applyByKeys() {
    await this.frame.focus('.cm-content');
    await this.chord('Control', 'Enter');
  }

  async click(selector) {
    await this.frame.click(selector);
  }

  async openFile(file) {
    await (await this.frame.$('#open-file')).uploadFile(file);
  }

  // Waits for the status line to match `pattern` and gives its text.
  async status(pattern) {
    await this.frame.waitForFunction((source) => new RegExp(source).test(
      document.getElementById('status').textContent), { timeout: 30000 }, pattern.source);
    return this.frame.$eval('#status', (e) => e.textContent);
  }

  // The text of `file` as its download link gives it.
  async text(file) {
    return this.frame.evaluate(async (name) => {
      const link = document.querySelector(`a[download="${name}"]`);
      link.dispatchEvent(new PointerEvent('pointerdown'));
      return (await fetch(link.href)).text();
    }, file);
  }

  // The numbers of the shown file's lines that carry an error mark in the gutter, after the
  // problem list's entry for `line` has brought it into view.
  async markedLinesAround(line) {
    await this.frame.evaluate((n) => {
      [...document.querySelectorAll('#problems button')].find((b) => b.textContent.includes(`:${n} `))?.click();
    }, line);
    return this.frame.evaluate(() => {
      const numbers = [...document.querySelectorAll('.cm-lineNumbers .cm-gutterElement')]
        .map((e) => [e.getBoundingClientRect().top, Number(e.textContent)]);
      return [...document.querySelectorAll('.cm-gutter-lint .cm-gutterElement')]
        .filter((e) => e.querySelector('.cm-lint-marker-error'))
        .map((e) => numbers.find(([top]) => Math.abs(top - e.getBoundingClientRect().top) < 1)?.[1]);
    });
  }

  async problems() {
    return this.frame.$$eval('#problems li', (items) => items.map((i) => i.textContent));
  }
}

const shared = browserAndSiteForEachFile();

describe('editing, errors and Restore', () => {
  let demo;
  let editor;
  let start;           // the first picture, of the shipped files
  let diffuseByKeys;   // the picture with the emissive, ambient and specular terms off
  before(async () => {
    demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
    start = await demo.picture();
  });
  after(async () => demo?.page.close());

  test('the editor is loaded only when first opened, with the shipped files', async () => {
    assert.ok(!demo.requested.some((p) => /editor\.(js|html)$/.test(p)), 'not loaded with the page');
    editor = await Editor.open(demo);
    assert.ok(demo.requested.includes('/editor.js'));
    for (const file of Object.keys(shipped)) assert.equal(await editor.text(file), shipped[file]);
  });

  test('Lumora.glsl edited to draw only the diffuse term: the picture follows', async () => {
    await demo.page.focus('#canvas');
    for (const key of ['KeyE', 'KeyA', 'KeyS']) await demo.press(key);
    diffuseByKeys = await demo.picture();
    for (const key of ['KeyE', 'KeyA', 'KeyS']) await demo.press(key);
    assert.equal(shareOfDifferingPixels(await demo.picture(), start, 0), 0);

    let diffuseOnly = shipped['Lumora.glsl'];
    for (const term of ['if (EnableEmissive) {', 'if (EnableAmbient) {', 'if (EnableAmbient) {',
                        'if (EnableSpecular && nDotL > 0.0) {']) {
      diffuseOnly = edited(diffuseOnly, term, 'if (false) {');
    }
    await editor.paste(diffuseOnly);
    await editor.applyByKeys();
    assert.match(await editor.status(/^Rebuilt/), /drawn with the edited files/);
    assert.match(await demo.outputText(), /\nShader programs rebuilt from Lumora\.glsl and MyShadersDemo\.glsl\.\n/);
    const picture = await demo.picture();
    assert.ok(shareOfDifferingPixels(picture, start, 8) > 0.1, 'the picture changed');
    assert.equal(shareOfDifferingPixels(picture, diffuseByKeys, 0), 0, 'as the keys draw it');
    assert.equal(await demo.messagesText(), '');
  });

  test('a compile error typed in: its messages, a mark at its line, the picture kept', async () => {
    const lumora = await editor.text('Lumora.glsl');
    // The broken line goes under the first line of calcPhongLighting's body; the desktop's
    // compiler counts the lines of the fragment shader joined from fragmentShader_PhongPhong
    // and calcPhongLighting.
    const above = lineStarting(lumora, 'vec3 colour = vec3(0.0);');
    const fileLine = above + 1;
    const lines = lumora.split('\n');
    const blockLength = (begin) => lines.slice(begin).findIndex((l) => l.startsWith('#endglsl'));
    const fragmentBegin = lineStarting(lumora, '#beginglsl fragmentshader fragmentShader_PhongPhong');
    const lightingBegin = lineStarting(lumora, '#beginglsl codeblock calcPhongLighting');
    const joinedLine = blockLength(fragmentBegin) + (fileLine - lightingBegin);

    await editor.goToLine(above);
    await demo.page.keyboard.press('End');
    await demo.page.keyboard.press('Enter');
    await demo.page.keyboard.type('this is no GLSL;');
    assert.equal((await editor.text('Lumora.glsl')).split('\n')[fileLine - 1].trim(), 'this is no GLSL;');
    await editor.click('#apply');

    assert.equal(await editor.status(/^Not rebuilt/),
                 `Not rebuilt: problems at Lumora.glsl line ${fileLine}. The last good programs stay in use.`);
    const messages = await demo.messagesText();
    // The messages box counts a repeated line instead of showing it again.
    assert.match(messages, /GlShaderMgr compilation::Shader compilation failed!( \(×\d+\))?\n/);
    assert.match(messages, new RegExp(`\\b0:${joinedLine}\\b`), `the log names line ${joinedLine}`);
    assert.match(messages, /\nShader programs not rebuilt: the programs drawn stay as they are\.\n/);
    const problems = await editor.problems();
    assert.ok(problems.some((p) => p.startsWith(`Lumora.glsl:${fileLine} `) && p.includes(`0:${joinedLine}`)),
              problems.join('\n'));
    assert.deepEqual(await editor.markedLinesAround(fileLine), [fileLine]);
    assert.equal(shareOfDifferingPixels(await demo.picture(), diffuseByKeys, 0), 0, 'the picture stays');
  });

  test('Restore brings back the shipped files and the picture', async () => {
    await editor.click('#restore');
    assert.match(await editor.status(/^Restored/), /rebuilt the programs/);
    for (const file of Object.keys(shipped)) assert.equal(await editor.text(file), shipped[file]);
    assert.deepEqual(await editor.problems(), []);
    const picture = await demo.picture();
    expectLike(picture, 'default-view');
    assert.equal(shareOfDifferingPixels(picture, start, 0), 0);
    assert.deepEqual(demo.pageErrors, []);
  });
});

test('edits survive a reload, until Restore', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  let editor = await Editor.open(demo);
  const note = '// A note of my own\n';
  await editor.frame.click('.cm-content');
  await editor.chord('Control', 'Home');
  await demo.page.keyboard.type(note);
  await editor.showFile('MyShadersDemo.glsl');
  const texturing = edited(shipped['MyShadersDemo.glsl'], 'vec3(1.04, 1.09, 1.18)', 'vec3(1.3, 1.0, 1.0)');
  await editor.paste(texturing);
  const kept = { 'Lumora.glsl': note + shipped['Lumora.glsl'], 'MyShadersDemo.glsl': texturing };
  for (const file of Object.keys(kept)) assert.equal(await editor.text(file), kept[file]);

  await demo.page.reload({ waitUntil: 'load' });
  await demo.waitForState('running', 30000);
  editor = await Editor.open(demo);
  assert.match(await editor.status(/from the last visit are back/),
               /Lumora\.glsl and MyShadersDemo\.glsl from the last visit are back\. They are not drawn yet/);
  for (const file of Object.keys(kept)) assert.equal(await editor.text(file), kept[file]);

  await editor.click('#restore');
  await editor.status(/^Restored/);
  await demo.page.reload({ waitUntil: 'load' });
  await demo.waitForState('running', 30000);
  editor = await Editor.open(demo);
  assert.match(await editor.status(/./), /^Edit the files/);
  for (const file of Object.keys(shipped)) assert.equal(await editor.text(file), shipped[file]);
  await demo.page.close();
});

describe('texts that cannot be handed to the program', () => {
  const tenMegabytes = 10 * 1024 * 1024;
  let demo;
  let editor;
  let start;
  let work;
  before(async () => {
    work = await mkdtemp(path.join(os.tmpdir(), 'phong-editor-'));
    demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
    editor = await Editor.open(demo);
    start = await demo.picture();
  });
  after(async () => {
    await demo?.page.close();
    await rm(work, { recursive: true, force: true });
  });

  const nulLine = 30;
  const withNul = shipped['Lumora.glsl'].split('\n')
    .map((line, i) => (i === nulLine - 1 ? line + '\0' : line)).join('\n');
  // put: how the text reaches the editor; status: the message then; applied: the message
  // after Apply, when the text got into the editor; marked: the lines marked.
  const cases = [
    { name: 'a 10 MB paste', put: (e) => e.paste(tenMegabytes, (n) => 'x'.repeat(n)),
      status: /^That change was refused: Lumora\.glsl would hold 10,485,760 characters, and a file may hold at most 1,048,576 \(1 MiB\)\.$/ },
    { name: 'a 10 MB file', put: async (e) => {
      const file = path.join(work, 'big.glsl');
      await writeFile(file, Buffer.alloc(tenMegabytes, 'x'));
      await e.openFile(file);
    }, status: /^big\.glsl was not opened: it holds 10,485,760 bytes, and a file may hold at most 1,048,576 \(1 MiB\)\.$/ },
    { name: 'a NUL byte', put: (e) => e.paste(withNul), status: /./,
      applied: new RegExp(`^Nothing was rebuilt: Line ${nulLine} of Lumora\\.glsl holds a NUL byte`),
      marked: [nulLine] },
    { name: 'an empty file', put: async (e) => {
      const file = path.join(work, 'empty.glsl');
      await writeFile(file, '');
      await e.openFile(file);
    }, status: /^Opened empty\.glsl \(0 bytes\) as Lumora\.glsl\. It cannot be applied as it is: Lumora\.glsl is empty/,
      applied: /^Nothing was rebuilt: Lumora\.glsl is empty/ },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      await c.put(editor);
      await editor.status(c.status);
      if (c.applied) {
        await editor.applyByKeys();
        await editor.status(c.applied);
        if (c.marked) assert.deepEqual(await editor.markedLinesAround(c.marked[0]), c.marked);
      } else {
        assert.equal(await editor.text('Lumora.glsl'), shipped['Lumora.glsl'], 'the text stays');
      }
      assert.equal(shareOfDifferingPixels(await demo.picture(), start, 0), 0, 'the picture stays');
      await editor.click('#restore');
      await editor.status(/^Restored/);
      assert.equal(await demo.messagesText(), '', 'nothing reached the program');
    });
  }
});

describe('where the messages of a rebuild point in the files', () => {
  const texts = { 'A.glsl': '', 'B.glsl': '' };
  // The program places a compiler's line in the files (its GlslLineMap has tests of its own);
  // here it answers with what it was asked, so that each case shows the names and the line
  // read from the log: "v+c+t.glsl:2".
  const fileLineOf = (names, joinedLine) =>
    (names.includes('unknown') ? '' : `${names.replaceAll(', ', '+')}.glsl:${joinedLine}`);
  const compiled = (log, names = 'v, c, t') =>
    ['GlShaderMgr compilation::Shader compilation failed!', log, '', `   Above errors from compiling: ${names}.`];
  const cases = [
    { name: 'as ANGLE writes a line', lines: compiled("ERROR: 0:2: 'x' : syntax error"),
      expected: [{ file: 'v+c+t.glsl', line: 2, severity: 'error' }] },
    { name: 'as Mesa writes it', lines: compiled('0:6(12): error: x'),
      expected: [{ file: 'v+c+t.glsl', line: 6, severity: 'error' }] },
    { name: 'a warning', lines: compiled('WARNING: 0:40: x'),
      expected: [{ file: 'v+c+t.glsl', line: 40, severity: 'warning' }] },
    { name: 'one mark for the same line of two shaders',
      lines: [...compiled('0:3(1): error: x'), ...compiled('0:3(1): error: x')],
      expected: [{ file: 'v+c+t.glsl', line: 3, severity: 'error' }] },
    { name: 'the loader names file and line',
      lines: ['GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.',
              '     Error on line 3 of B.glsl.'],
      expected: [{ file: 'B.glsl', line: 3, severity: 'error',
                   message: 'GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.' }] },
  ];
  for (const c of cases) {
    test(c.name, () => {
      const { diagnostics, general } = diagnosticsFromMessages(c.lines, texts, fileLineOf);
      assert.deepEqual(diagnostics.map(({ file, line, severity, message }) =>
        ({ file, line, severity, ...(c.expected[0].message ? { message } : {}) })), c.expected);
      assert.deepEqual(general, []);
    });
  }

  test('a log line the program cannot place is a general message', () => {
    const { diagnostics, general } =
      diagnosticsFromMessages(compiled('0:3(1): error: x', 'unknown'), texts, fileLineOf);
    assert.deepEqual(diagnostics, []);
    assert.deepEqual(general, ['0:3(1): error: x']);
  });
});
