// The GLSL editor of the page: loaded when first opened; an edit applied is drawn, a compile
// error is marked at its line and the picture stays, Restore brings the shipped files back;
// edits survive a reload; texts that cannot be handed over are refused with a message. And,
// without a browser, where the program's messages point in the two files.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { browserAndSiteForEachFile, build, DemoPage, launchBrowser } from './demo-page.mjs';
import { expectLike } from './reference-pictures.mjs';
import { shareOfDifferingPixels } from './png.mjs';
import { Editor } from './editor-page.mjs';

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
    assert.equal(await demo.messagesText(), "The programs were rebuilt from the GLSL editor's " +
                 'texts; the messages of the failed rebuild are cleared.\n', 'no failure is shown');
    const picture = await demo.picture();
    expectLike(picture, 'default-view');
    assert.equal(shareOfDifferingPixels(picture, start, 0), 0);
    assert.deepEqual(demo.pageErrors, []);
  });

  test('keys typed in the editor stay there: the demo hears none of them', async () => {
    await editor.frame.click('.cm-content');
    await editor.chord('Control', 'Home');
    for (const key of ['KeyE', 'Tab', 'Escape', 'Backspace', 'Backspace']) await demo.page.keyboard.press(key);
    await demo.frames();
    assert.equal(await demo.page.evaluate(() => document.body.dataset.demo), 'running');
    assert.equal(await demo.panelValue('terms.emissive'), 'on');
    assert.equal(await editor.text('Lumora.glsl'), shipped['Lumora.glsl']);
  });
});

describe('where the editor opens', () => {
  // The picture keeps at least half the width beside the editor, or stays above it; the
  // editor comes into view (on a phone, far above the button), takes the keys, and shows the
  // definition of calcPhongLighting at its top with the start of every line in view.
  const cases = [
    { name: '1280 x 900', viewport: { width: 1280, height: 900 } },
    { name: '1280 x 800', viewport: { width: 1280, height: 800 } },
    { name: '1920 x 1080', viewport: { width: 1920, height: 1080 } },
    { name: 'a phone', viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      phone: true },
  ];
  // The block's own line, not the declarations of the shaders compiled before it.
  const lumora = shipped['Lumora.glsl'].split('\n');
  const definitionText = lumora.slice(lineStarting(shipped['Lumora.glsl'], '#beginglsl codeblock calcPhongLighting'))
    .find((l) => l.startsWith('vec3 calcPhongLighting('));
  for (const { name, viewport, phone } of cases) {
    test(name, async () => {
      const demo = await DemoPage.open(shared.chromium.browser, shared.site.url, { viewport });
      const editor = await Editor.open(demo, { canvas: null });
      await demo.frames();
      const rect = (selector) => demo.page.$eval(selector, (e) => e.getBoundingClientRect().toJSON());
      const picture = await rect('#stage');
      const section = await rect('#glsl-editor');
      const inView = (r) => r.top >= -0.5 && r.bottom <= viewport.height + 0.5;
      assert.ok(inView(picture), `the picture is in view: ${JSON.stringify(picture)}`);
      assert.ok(inView(section), `the editor is in view: ${JSON.stringify(section)}`);
      assert.ok(section.top >= picture.bottom - 0.5 || section.left >= picture.right - 0.5,
                'the editor is not over the picture');
      if (!phone) assert.ok(picture.width >= viewport.width / 2, `the picture is ${picture.width} px wide`);
      assert.ok(await editor.frame.evaluate(() => document.hasFocus() &&
                                            document.activeElement.classList.contains('cm-content')),
                'the editor has the focus');

      const shown = await editor.frame.evaluate(() => {
        const scroller = document.querySelector('.cm-scroller').getBoundingClientRect();
        const content = document.querySelector('.cm-content').getBoundingClientRect();
        const top = document.elementFromPoint(content.left + 4, scroller.top + 4).closest('.cm-line');
        const widest = Math.max(...[...document.querySelectorAll('.cm-line')].map((l) => l.getBoundingClientRect().right));
        return { top: top?.textContent, cursorLine: document.querySelector('.cm-activeLine')?.textContent,
                 outside: widest - scroller.right, scrolled: document.querySelector('.cm-scroller').scrollLeft };
      });
      assert.equal(shown.top, definitionText);
      assert.equal(shown.cursorLine, definitionText);
      assert.equal(shown.scrolled, 0);
      assert.ok(shown.outside <= 0.5, `a line runs ${shown.outside} px past the editor's right edge`);
      assert.deepEqual(demo.pageErrors, []);
      await demo.page.close();
    });
  }
});

test('edits are stored once typing pauses, and at once when the page goes away', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url, {
    beforeLoad: (page) => page.evaluateOnNewDocument(() => {
      const setItem = Storage.prototype.setItem;
      window.stores = 0;
      Storage.prototype.setItem = function (...args) {
        ++window.stores;
        return setItem.apply(this, args);
      };
    }),
  });
  let editor = await Editor.open(demo, { canvas: null });
  const word = 'pausing';
  const stored = () => editor.frame.evaluate(() => localStorage.getItem('phong-demo/glsl/Lumora.glsl'));
  await editor.frame.click('.cm-content');
  await demo.page.keyboard.type(word);
  await editor.frame.waitForFunction(() => localStorage.getItem('phong-demo/glsl/Lumora.glsl') !== null,
                                     { timeout: 30000 });
  const kept = await editor.text('Lumora.glsl');
  assert.equal(await stored(), kept);
  const stores = await editor.frame.evaluate(() => window.stores);
  assert.ok(stores >= 1 && stores < word.length, `${stores} stores for ${word.length} keys`);

  // Typed, and the page reloaded at once: nothing of it is lost.
  await demo.page.keyboard.type('!');
  await demo.page.reload({ waitUntil: 'load' });
  await demo.waitForState('running', 30000);
  editor = await Editor.open(demo, { canvas: null });
  assert.equal(await editor.text('Lumora.glsl'), kept.replace(word, `${word}!`));
  await editor.click('#restore');
  await editor.status(/^Restored/);
  await demo.page.close();
});

test('with site data blocked, the editor opens, says that edits are not kept, and applies them', async () => {
  const blocked = await launchBrowser({ blockSiteData: true });
  try {
    const demo = await DemoPage.open(blocked.browser, shared.site.url);
    assert.equal(await demo.page.evaluate(() => { try { return localStorage && 'open'; } catch (e) { return e.name; } }),
                 'SecurityError', 'the browser refuses the page its storage');
    const editor = await Editor.open(demo);
    assert.equal(await editor.status(/./),
                 'Edit the files, then Apply (Ctrl+Enter) to draw with them. Your edits will not be kept ' +
                 'for the next visit: the browser does not let this page store anything (SecurityError).');
    const start = await demo.picture();
    await editor.paste(edited(shipped['Lumora.glsl'], 'if (EnableEmissive) {', 'if (false) {'));
    await editor.applyByKeys();
    await editor.status(/^Rebuilt/);
    assert.ok(shareOfDifferingPixels(await demo.picture(), start, 8) > 0, 'the edit is drawn');
    assert.deepEqual(demo.pageErrors, []);
  } finally {
    await blocked.close();
  }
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
      status: /^That change was refused: Lumora\.glsl would hold 10,485,760 bytes, and a file may hold at most 1,048,576 \(1 MiB\)\.$/ },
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

describe('the edited GLSL in the link to the view', () => {
  // The GLSL of a link, as page-link-glsl.js writes it: [file, text] pairs as JSON, gzip,
  // base64url; `bytes` instead of a list gives the data to compress as it is.
  const glslPair = ({ list, bytes = Buffer.from(JSON.stringify(list)), cut = 0 }) => {
    const gz = gzipSync(bytes);
    return `glsl=${gz.subarray(0, gz.length - cut).toString('base64url')}`;
  };

  test('a link with the edited GLSL opened elsewhere: the edit in the editor, drawn only on Apply', async () => {
    const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
    assert.ok(await demo.page.$eval('.glsl-in-link', (l) => l.hidden), 'no box while nothing is edited');
    await demo.press('Digit2');
    const viewOnly = await demo.picture();
    const editor = await Editor.open(demo);
    const diffuseOnly = edited(shipped['MyShadersDemo.glsl'], 'vec3(1.04, 1.09, 1.18)', 'vec3(1.3, 1.0, 1.0)');
    await editor.showFile('MyShadersDemo.glsl');
    await editor.paste(diffuseOnly);
    await editor.applyByKeys();
    await editor.status(/^Rebuilt/);
    const withEdit = await demo.picture();
    assert.ok(shareOfDifferingPixels(withEdit, viewOnly, 8) > 0.01, 'the edit shows');

    await demo.page.waitForSelector('.glsl-in-link:not([hidden])', { timeout: 30000 });
    await demo.page.click('#link-glsl');
    await demo.page.click('#copy-link');
    await demo.page.waitForFunction(() => document.getElementById('link-status').textContent !== '');
    assert.match(await demo.page.$eval('#link-status', (e) => e.textContent),
                 /^The link to this view is in the address bar.* It carries the edits of MyShadersDemo\.glsl\.$/);
    const link = demo.page.url();
    assert.match(link, /#light2\.on=off&glsl=[A-Za-z0-9_-]+$/);

    const elsewhere = await shared.chromium.browser.createBrowserContext();  // storage of its own
    try {
      const copy = await DemoPage.open(elsewhere, link, { query: '' });
      const frame = await (await copy.page.waitForSelector('#glsl-editor iframe', { timeout: 30000 })).contentFrame();
      await frame.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
      const opened = new Editor(copy, frame);
      await copy.resizeCanvas(800, 600);
      assert.equal(await opened.status(/./), "The link's edits of MyShadersDemo.glsl are in the editor. They are " +
                   'not drawn yet: Apply (Ctrl+Enter) draws them; Ctrl+Z in the editor brings back the text before them.');
      assert.equal(await opened.text('MyShadersDemo.glsl'), diffuseOnly);
      assert.equal(await opened.text('Lumora.glsl'), shipped['Lumora.glsl']);
      assert.equal(await copy.panelValue('light2.on'), 'off', 'the view is used too');
      assert.equal(shareOfDifferingPixels(await copy.picture(), viewOnly, 0), 0, 'not drawn yet');
      await opened.click('#apply');
      await opened.status(/^Rebuilt/);
      assert.equal(shareOfDifferingPixels(await copy.picture(), withEdit, 0), 0, 'drawn once applied');
      assert.equal(await frame.evaluate(() => localStorage.length), 0, 'nothing stored by opening it');
      assert.equal(await copy.messagesText(), '');
      assert.deepEqual(copy.pageErrors, []);
    } finally {
      await elsewhere.close();
    }

    // An edit that does not compress into a link: the link carries the view only, and says so.
    await editor.paste(1024 * 1024, (n) => {
      let text = '';
      for (let i = 0; i < n; ++i) text += String.fromCharCode(33 + Math.floor(Math.random() * 90));
      return text;
    });
    await demo.page.evaluate(() => { document.getElementById('link-status').textContent = ''; });
    await demo.page.waitForSelector('.glsl-in-link:not([hidden])');
    await demo.page.click('#copy-link');
    await demo.page.waitForFunction(() => document.getElementById('link-status').textContent !== '');
    assert.match(await demo.page.$eval('#link-status', (e) => e.textContent),
                 / The edited GLSL is not in it: compressed, it takes [\d,]+ characters, and a link carries at most 524,288\.$/);
    assert.match(demo.page.url(), /#light2\.on=off$/);
    await editor.click('#restore');
    await editor.status(/^Restored/);
    assert.deepEqual(demo.pageErrors, []);
    await demo.page.close();
  });

  test('a broken or hostile glsl= gives one message, the view of the rest, and no edit', async () => {
    const big = 'x'.repeat(1024 * 1024 + 1);
    // glsl pair, words of the message
    const cases = [
      ['glsl=<script>', 'glsl= is not base64url text'],
      ['glsl=A', 'glsl= is not base64url text'],
      [`${glslPair({ list: [] })}&${glslPair({ list: [] })}`, 'it carries glsl= twice'],
      [`glsl=${Buffer.from('plain words, not gzip').toString('base64url')}`, 'glsl= is not whole gzip data'],
      [glslPair({ list: [['Lumora.glsl', 'x']], cut: 4 }), 'glsl= is not whole gzip data'],
      [glslPair({ bytes: Buffer.alloc(20 * 1024 * 1024) }), 'glsl= decompresses to more than 8,388,608 bytes'],
      [`glsl=${'A'.repeat(600 * 1024)}`, 'glsl= is longer than 524,288 characters'],
      [glslPair({ bytes: Buffer.from([0x5b, 0xff, 0xfe, 0x5d]) }), 'its GLSL edits are not JSON text'],
      [glslPair({ list: { 'Lumora.glsl': 'x' } }), 'its GLSL edits are not a list of [file name, text] pairs'],
      [glslPair({ list: [] }), 'its GLSL edits are not a list of [file name, text] pairs'],
      [glslPair({ list: [['Lumora.glsl', 7]] }), 'its GLSL edits are not a list of [file name, text] pairs'],
      [glslPair({ list: [['../index.html', 'x']] }), '"../index.html" is not a GLSL file of the demo'],
      [glslPair({ list: [['__proto__', 'x']] }), '"__proto__" is not a GLSL file of the demo'],
      [glslPair({ list: [['Lumora.glsl', 'a'], ['Lumora.glsl', 'b']] }), 'it carries Lumora.glsl twice'],
      [glslPair({ list: [['Lumora.glsl', big]] }),
       'its Lumora.glsl holds 1,048,577 bytes, more than the 1,048,576 (1 MiB) a file may hold'],
      // The limit is the program's, in bytes: fewer characters than it, but 3 bytes each.
      [glslPair({ list: [['Lumora.glsl', '\u20ac'.repeat(400000)]] }),
       'its Lumora.glsl holds 1,200,000 bytes, more than the 1,048,576 (1 MiB) a file may hold'],
    ];
    for (const [pair, words] of cases) {
      const demo = await DemoPage.open(shared.chromium.browser, shared.site.url,
                                       { query: `?clock=0.01#light2.on=off&${pair}` });
      await demo.page.waitForFunction(() => document.getElementById('messages').textContent !== '',
                                      { timeout: 30000 });
      const messages = (await demo.messagesText()).trim().split('\n');
      assert.deepEqual(messages, [`The address's GLSL edits were not used, because ${words}; ` +
                                  'the GLSL editor keeps the files it has.'], pair.slice(0, 80));
      assert.equal(await demo.panelValue('light2.on'), 'off', 'the view is used');
      assert.equal(await demo.page.$('#glsl-editor'), null, 'the editor stays closed');
      assert.deepEqual(demo.pageErrors, []);
      await demo.page.close();
    }
  });
});
