// Bad input in the browser: a missing texture and broken GLSL files are reported on the page
// and in the console, and the demo runs on. Each case serves a changed data package over the
// built site. Also: both forms of the GLSL files' version line reach WebGL as GLSL ES 3.00.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { appendFile, readFile, rm, truncate, writeFile } from 'node:fs/promises';
import path from 'node:path';

import { DemoPage, launchBrowser, packageVariant, serveSite, serveSiteVariant } from './demo-page.mjs';
import { shareOfDifferingPixels } from './png.mjs';

let chromium;
before(async () => {
  chromium = await launchBrowser();
});
after(async () => chromium?.close());

// Opens the page with the package changed by `change`; hands the page to `check`.
async function withPackage(change, query, check) {
  const variant = await packageVariant(change);
  const site = await serveSite([variant.overlay]);
  try {
    const demo = await DemoPage.open(chromium.browser, site.url, { query });
    await check(demo);
    await demo.page.close();
  } finally {
    await site.close();
    await variant.remove();
  }
}

async function editFile(file, edit) {
  await writeFile(file, edit(await readFile(file, 'utf8')));
}

// The lines of the console's error messages, as the program wrote them to standard error.
function consoleErrors(demo) {
  return demo.console.filter(({ type }) => type === 'error').map(({ text }) => text);
}

// Share of pixels that are not black.
function shareLit({ rgba }) {
  let lit = 0;
  for (let i = 0; i < rgba.length; i += 4) if (rgba[i] + rgba[i + 1] + rgba[i + 2] > 30) ++lit;
  return lit / (rgba.length / 4);
}

// Two pictures a few frames apart differ: the frame loop runs and the floor ripples.
async function expectAnimated(demo) {
  const first = await demo.picture();
  for (let i = 0; i < 3; ++i) await demo.frames();
  assert.ok(shareOfDifferingPixels(await demo.picture(), first, 0) > 0, 'the frames go on');
}

test('a missing texture is reported, and the rest of the scene is drawn', async () => {
  await withPackage((files) => rm(path.join(files, 'marble-background.bmp')), '', async (demo) => {
    const messages = await demo.messagesText();
    assert.match(messages, /^Unable to open file: marble-background\.bmp\n/);
    assert.ok(consoleErrors(demo).includes('Unable to open file: marble-background.bmp'));
    assert.equal(messages.match(/Unable to open/g).length, 1, 'only the one file is missing');
    const picture = await demo.picture();
    assert.ok(shareLit(picture) > 0.05, 'the rest of the scene is drawn');
    // The floor, without its marble, shows no ripple; the frames go on all the same.
    await demo.press('KeyQ');
    assert.equal(await demo.panelValue('view.hideObjects'), 'hidden');
    assert.ok(shareOfDifferingPixels(await demo.picture(), picture, 0) > 0.01);
    assert.deepEqual(demo.pageErrors, []);
  });
});

test('a GLSL file that cannot be read is reported, and the page keeps running', async () => {
  // An end line with no block open, on line 1 of the demo's own shader file.
  const change = (files) => editFile(path.join(files, 'MyShadersDemo.glsl'), (text) => '#endglsl\n' + text);
  await withPackage(change, '', async (demo) => {
    const messages = await demo.messagesText();
    assert.ok(messages.startsWith('GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.\n' +
                                  '     Error on line 1 of MyShadersDemo.glsl.\n'), messages);
    // Both programs miss it: one line, counted twice.
    assert.match(messages, /\nphRegisterShaderProgram: Required uniform block is missing! \(\u00d72\)\n/);
    assert.ok(consoleErrors(demo).includes('     Error on line 1 of MyShadersDemo.glsl.'));
    // Without programs every frame reports the same OpenGL errors: each shows once, with its
    // count, and the box does not grow.
    const lines = () => demo.page.$$eval('#messages .line', (spans) => spans.map((e) => e.textContent));
    const errorCount = (shown) => shown.filter((l) => l.startsWith('OpenGL ERROR: GL_'))
      .map((l) => Number(l.match(/\(\u00d7(\d+)\)\n$/)?.[1] ?? 1));
    const before = await lines();
    assert.ok(errorCount(before).length > 0, 'OpenGL ERROR lines are shown');
    for (let i = 0; i < 3; ++i) await demo.frames();
    await demo.page.waitForFunction(() => /\u00d7\d+/.test(document.getElementById('messages').textContent),
                                    { timeout: 10000 });
    const after = await lines();
    assert.equal(after.length, before.length, 'no line is added for a repeated message');
    assert.equal(new Set(after.map((l) => l.replace(/ \(\u00d7\d+\)\n$/, ''))).size, after.length);
    assert.ok(Math.max(...errorCount(after)) > Math.max(...errorCount(before)), 'the frames go on');
    await demo.press('KeyE');
    assert.equal(await demo.panelValue('terms.emissive'), 'off');
    assert.deepEqual(demo.pageErrors, []);
  });
});

test('a GLSL compile error is reported with the line number the desktop gives', async () => {
  const broken = '    this is no GLSL;';
  let expectedLine = 0;
  const change = async (files) => {
    // The textured program's fragment shader joins three blocks; the broken line goes into
    // the last one, right after the line that opens applyTexturing.
    const blockLines = (text, name) => {
      const lines = text.split('\n');
      const begin = lines.findIndex((l) => l.startsWith('#beginglsl') && l.trim().endsWith(` ${name}`));
      const end = lines.findIndex((l, i) => i > begin && l.startsWith('#endglsl'));
      return lines.slice(begin + 1, end);
    };
    const lumora = await readFile(path.join(files, 'Lumora.glsl'), 'utf8');
    const demoFile = path.join(files, 'MyShadersDemo.glsl');
    const demoText = await readFile(demoFile, 'utf8');
    const texturing = blockLines(demoText, 'applyTextureMap');
    const opening = texturing.findIndex((l) => l.startsWith('vec4 applyTexturing('));
    expectedLine = blockLines(lumora, 'fragmentShader_PhongPhong').length +
                   blockLines(lumora, 'calcPhongLighting').length + opening + 2;
    await writeFile(demoFile, demoText.replace(texturing[opening] + '\n',
                                               texturing[opening] + '\n' + broken + '\n'));
  };
  await withPackage(change, '', async (demo) => {
    const messages = await demo.messagesText();
    assert.match(messages, /GlShaderMgr compilation::Shader compilation failed!\n/);
    assert.match(messages, new RegExp(`\\b0:${expectedLine}\\b`), `the log names line ${expectedLine}`);
    assert.match(messages, /\n {3}Above errors from compiling: fragmentShader_PhongPhong, calcPhongLighting, applyTextureMap\.\n/);
    assert.match(messages, /\nphRegisterShaderProgram: Required uniform block is missing!\n/);
    // The procedural program still draws the floor and the light markers, and animates.
    assert.ok(shareLit(await demo.picture()) > 0.05);
    await expectAnimated(demo);
    assert.deepEqual(demo.pageErrors, []);
  });
});

test('both forms of the version line give the same picture', async () => {
  // The built package has one form; this package has the other.
  const otherForm = (text) => (text.includes('#version 330 core')
    ? text.replaceAll('#version 330 core\n', '#version 140\n#extension GL_ARB_explicit_attrib_location : require\n')
    : text.replaceAll('#version 140\n#extension GL_ARB_explicit_attrib_location : require\n', '#version 330 core\n'));
  const site = await serveSite();
  const built = await DemoPage.open(chromium.browser, site.url);
  const builtPicture = await built.picture();
  await built.page.close();
  await site.close();
  const change = async (files) => {
    const file = path.join(files, 'Lumora.glsl');
    const before = await readFile(file, 'utf8');
    await writeFile(file, otherForm(before));
    assert.notEqual(await readFile(file, 'utf8'), before, 'the form was changed');
  };
  await withPackage(change, '?clock=0.01', async (demo) => {
    assert.equal(await demo.messagesText(), '');
    assert.equal(shareOfDifferingPixels(await demo.picture(), builtPicture, 0), 0);
  });
});

describe('a site that cannot load says what failed, and keeps saying it', () => {
  const program = 'PhongDemo.wasm';
  const cases = [
    { name: 'package.data missing', change: (site) => rm(path.join(site, 'package.data')),
      notice: /^Could not load package\.data: 404 Not Found\.$/ },
    { name: 'PhongDemo.wasm missing', change: (site) => rm(path.join(site, program)),
      notice: /^Could not load PhongDemo\.wasm: 404 Not Found\.$/ },
    { name: 'PhongDemo.wasm cut short', change: (site) => truncate(path.join(site, program), 100000),
      notice: /^The program could not start: PhongDemo\.wasm is not a whole WebAssembly program \(.+\)\.$/ },
    { name: 'bytes appended to PhongDemo.wasm',
      change: (site) => appendFile(path.join(site, program), 'these bytes are no section'),
      notice: /^The program could not start: PhongDemo\.wasm is not a whole WebAssembly program \(.+\)\.$/ },
  ];
  for (const { name, change, notice } of cases) {
    test(name, async () => {
      const site = await serveSiteVariant(change);
      try {
        const demo = await DemoPage.open(chromium.browser, site.url, { waitForStart: false });
        await demo.waitForState('failed', 30000);
        const text = await demo.noticeText();
        assert.match(text, notice);
        // Still there once nothing more can arrive; among the messages too.
        await demo.page.waitForNetworkIdle({ idleTime: 500, timeout: 30000 });
        await demo.frames();
        assert.equal(await demo.noticeText(), text);
        assert.equal(await demo.page.evaluate(() => document.body.dataset.demo), 'failed');
        assert.ok((await demo.messagesText()).includes(text[0].toLowerCase() + text.slice(1, -1)));
        assert.deepEqual(demo.pageErrors, []);
        await demo.page.close();
      } finally {
        await site.close();
      }
    });
  }
});
