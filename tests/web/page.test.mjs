// The page around the program: loading, the banner, the keyboard and its focus, resizing, a
// phone, the message when the browser has no WebGL 2 or the page is not served, Escape, a
// lost context, ?clock= and the messages box.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';

import { browserAndSiteForEachFile, build, buildDir, DemoPage, referencePath, repoRoot } from './demo-page.mjs';
import { readPng, shareOfDifferingPixels, writePng } from './png.mjs';
import { table, typeInto, valueOf, values } from './params-page.mjs';

// The command list, exactly as the desktop prints it after the four version lines.
const commandList =
  '------------------------------\n' +
  "Press 'r' or 'R' (Run) to toggle(off and on) running the animation.\n" +
  'Press arrow keys to adjust the view direction.\n' +
  'Press HOME or END to closer to and farther away from the scene.\n' +
  "Press 'w' or 'W' (wireframe) to toggle whether wireframe or fill mode.\n" +
  "Press 'M' (mesh) to increase the mesh resolution.\n" +
  "Press 'm' (mesh) to decrease the mesh resolution.\n" +
  "Press 'E' key (Emissive) to toggle rendering Emissive light.\n" +
  "Press 'A' key (Ambient) to toggle rendering Ambient light.\n" +
  "Press 'D' key (Diffuse) to toggle rendering Diffuse light.\n" +
  "Press 'S' key (Specular) to toggle rendering Specular light.\n" +
  "Press 'V' key (Viewer) to toggle using a local viewer.\n" +
  "Press 'Q' key to toggle viewing all the objects besides the floor.\n" +
  'Press ESCAPE to exit.\n';

const shared = browserAndSiteForEachFile();

test('the page loads without a console error and shows the banner as the program prints it', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url, { query: '' });
  await demo.frames();
  const output = await demo.outputText();
  const lines = output.split('\n');
  assert.match(lines[0], /^Renderer: \S/);
  assert.match(lines[1], /^OpenGL version supported OpenGL ES 3\.0 \(WebGL 2\.0/);
  assert.match(lines[2], /^Supported GLSL version is OpenGL ES GLSL ES 3\.00 .*\.$/);
  assert.equal(lines[3], "Using no OpenGL loader: the calls are Emscripten's WebGL 2 bindings.");
  assert.equal(output.slice(output.indexOf('-----')), commandList, 'nothing else on standard output');
  assert.equal(await demo.messagesText(), '');
  assert.equal(await demo.noticeText(), '');
  assert.deepEqual(demo.problems(), []);
  assert.deepEqual(demo.pageErrors, []);
  // Without ?clock= the animation runs from the start.
  assert.equal(await demo.panelValue('animation.running'), 'running');
  await demo.page.close();
});

describe('the keyboard', () => {
  // A narrow window stacks the panel under the canvas: the page itself is taller than the window.
  let demo;
  // The focused element: a panel button by its key, else by its id, else by its tag.
  const focused = () => demo.page.evaluate(() => {
    const e = document.activeElement;
    return e.dataset.key || e.id || e.tagName;
  });
  const scrollY = () => demo.page.evaluate(() => window.scrollY);
  before(async () => {
    demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
    await demo.page.setViewport({ width: 640, height: 480 });
    await demo.frames();
    assert.ok(await demo.page.evaluate(() => document.documentElement.scrollHeight > innerHeight),
              'the page can scroll');
  });
  after(async () => demo?.page.close());

  test('the canvas has it, and the arrow keys turn the camera without scrolling', async () => {
    assert.equal(await focused(), 'canvas');
    for (const key of ['ArrowDown', 'End', 'Space']) await demo.press(key);
    assert.equal(await scrollY(), 0, 'the page did not scroll');
    assert.equal(await demo.panelValue('camera.elevation'), '0.24');
    assert.equal(await demo.panelValue('camera.zoom'), '+0.2');
  });

  test('Tab and Shift+Tab move the focus off the canvas and through the panel', async () => {
    await demo.page.focus('#canvas');
    await demo.press('Tab');
    assert.equal(await focused(), 'E');
    await demo.press('Tab');
    assert.equal(await focused(), 'A');
    await demo.press('Tab', { shift: true });
    await demo.press('Tab', { shift: true });
    assert.equal(await focused(), 'canvas');
    // Enter on a focused button sends its key, once.
    await demo.press('Tab');
    await demo.press('Enter');
    assert.equal(await demo.panelValue('terms.emissive'), 'off');
    await demo.press('Enter');
    assert.equal(await demo.panelValue('terms.emissive'), 'on');
  });

  test('away from the canvas the keys are the page\'s, and the demo does not hear them', async () => {
    const state = async () => Promise.all(['camera.elevation', 'camera.zoom', 'terms.diffuse'].map((n) => demo.panelValue(n)));
    const start = await state();
    await demo.page.focus('#panel button[data-key="E"]');
    for (const key of ['ArrowDown', 'End']) await demo.press(key);
    await demo.frames();
    assert.ok(await scrollY() > 0, 'the page scrolled');
    await demo.page.evaluate(() => { document.activeElement.blur(); window.scrollTo(0, 0); });
    assert.equal(await focused(), 'BODY');
    await demo.press('KeyD');
    await demo.frames();
    assert.deepEqual(await state(), start, 'the demo heard nothing');
    await demo.page.focus('#canvas');
    await demo.press('KeyD');
    assert.equal(await demo.panelValue('terms.diffuse'), 'off');
    await demo.press('KeyD');
  });
});

test('a resized window resizes the canvas and the picture keeps its aspect', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await demo.resizeCanvas(1000, 500);
  const picture = await demo.picture();
  assert.deepEqual([picture.width, picture.height], [1000, 500]);
  // The desktop's picture of a window resized to 1000 x 500 (2:1): the 8 x 6 view widened.
  const reference = readPng(referencePath('window-1000x500'));
  const share = shareOfDifferingPixels(picture, reference, 8);
  if (share > 0.0005) writePng('web-window-1000x500-actual.png', picture);
  assert.ok(share <= 0.0005, `${(share * 100).toFixed(3)}% of the pixels differ`);
  // Taller than wide: the width stays, the height grows; the spheres stay round.
  await demo.resizeCanvas(400, 600);
  const tall = await demo.picture();
  assert.deepEqual([tall.width, tall.height], [400, 600]);
  assert.deepEqual(demo.problems(), []);
  await demo.page.close();
});

test('without WebGL 2 the page says so and does not load the program', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url, {
    waitForStart: false,
    beforeLoad: (page) => page.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
      };
    }),
  });
  assert.match(await demo.noticeText(), /needs WebGL 2/);
  assert.ok(!demo.requested.includes('/PhongDemo.js'), 'the program was not loaded');
  assert.deepEqual(demo.pageErrors, []);
  await demo.page.close();
});

test('the panel greys what is off, and shows no negative zero', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await demo.sendKey(268, { times: 3 });  // Home, End: there and back in steps of 0.2
  await demo.sendKey(269, { times: 3 });
  await demo.sendKey(263, { times: 7 });  // left, right
  await demo.sendKey(262, { times: 7 });
  assert.equal(await demo.panelValue('camera.zoom'), '+0.0');
  assert.equal(await demo.panelValue('camera.azimuth'), '0.00');
  // Greyed: exactly the lines whose thing is off, hidden or stopped.
  for (const toggle of [null, 81, 82]) {  // as they start, then Q and R pressed
    if (toggle) await demo.sendKey(toggle);
    const lines = await demo.page.$$eval('#panel output', (all) => all.map((e) => [e.textContent, e.classList.contains('off')]));
    for (const [text, greyed] of lines) assert.equal(greyed, ['off', 'hidden', 'stopped'].includes(text), `"${text}"`);
  }
  await demo.page.close();
});

// The key panel keeps no list of its own: its lines are the table's key lines, labelled and
// keyed as the table says, each showing its entry's value, and each of its keys changes that
// entry.
test('the key panel is the table\'s key lines, and each key changes its line\'s entry', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  const { parameters, keyLines } = await table(demo);
  const rows = await demo.page.$$eval('#panel .row', (all) => all.map((row) => ({
    label: row.querySelector('span').textContent,
    parameter: row.querySelector('output').dataset.parameter,
    keys: [...row.querySelectorAll('button')].map((b) => b.dataset.key),
  })));
  assert.deepEqual(rows, keyLines.map((l) => ({ label: l.label, parameter: l.parameter, keys: l.keys.map((k) => k.shown) })));
  const entryOf = (line) => parameters.find((p) => p.name === line.parameter);
  for (const line of keyLines.filter((l) => /^light\d\.on$/.test(l.parameter))) {
    assert.equal(line.label, entryOf(line).group, 'a light\'s line has its entry\'s group');
  }
  for (const line of keyLines) {
    const entry = entryOf(line);
    assert.ok(entry, `${line.parameter} is an entry of the table`);
    for (const key of line.keys) {
      const before = await valueOf(demo, entry.name);
      await demo.clickPanel(key.shown);
      const { values: now, texts } = await values(demo);
      const index = parameters.indexOf(entry);
      assert.notDeepEqual(now[index], before, `${key.shown} changes ${entry.name}`);
      const shown = await demo.panelValue(line.parameter);
      const [value] = now[index];
      if (entry.kind === 'switch') {
        assert.equal(shown, value ? line.shown.on : line.shown.off, entry.name);
      } else if (entry.kind === 'choice') {
        assert.equal(shown, entry.options.find((o) => o.name === texts[index]).label, entry.name);
      } else {
        const tolerance = line.shown.digits >= 0 ? 0.5 * 10 ** -line.shown.digits : Math.abs(value) * 5e-3;
        assert.ok(Math.abs(Number(shown) - value) <= tolerance, `${entry.name}: "${shown}" shows ${value}`);
      }
    }
  }
  await demo.page.close();
});

// Ended or lost, the demo can be restarted from the notice: the page loads again.
async function restart(demo) {
  await demo.page.click('#notice button.restart');
  await demo.waitForState('running', 30000);
  assert.equal(await demo.noticeText(), '');
  assert.equal(await demo.page.$eval('#panel-stopped', (e) => getComputedStyle(e).display), 'none');
}

test('Escape ends the demo; the page says so, marks the panel stopped and offers a restart', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await demo.press('Escape');
  await demo.waitForState('ended');
  assert.match(await demo.noticeText(), /has ended/);
  assert.ok(await demo.restartOffered());
  assert.match(await demo.page.$eval('#panel-stopped', (e) => e.checkVisibility() && e.textContent), /^Stopped/);
  assert.ok(await demo.page.$$eval('#panel button', (all) => all.every((b) => b.disabled)),
            'the panel takes no presses');
  await restart(demo);
  await demo.clickPanel('Q');
  assert.equal(await demo.panelValue('view.hideObjects'), 'hidden');
  assert.deepEqual(demo.pageErrors, []);
  await demo.page.close();
});

test('a lost WebGL context is said over the canvas, and a restart brings the picture back', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await demo.page.evaluate(() => canvas.getContext('webgl2').getExtension('WEBGL_lose_context').loseContext());
  await demo.waitForState('lost');
  assert.match(await demo.noticeText(), /took the WebGL context away .* the picture has stopped\.$/);
  assert.ok(await demo.restartOffered());
  await restart(demo);
  await demo.resizeCanvas(800, 600);
  const share = shareOfDifferingPixels(await demo.picture(), readPng(referencePath('default-view')), 8);
  assert.ok(share <= 0.0005, `after the restart ${(share * 100).toFixed(3)}% of the pixels differ`);
  assert.deepEqual(demo.pageErrors, []);
  await demo.page.close();
});

// The program faulted: an access far outside its memory, as a runaway pointer makes.
// `where`: in a call of the program's own (a frame, a key's callback), which the browser
// reports to the window, or in a call the page makes through its one way in.
async function makeProgramFault(demo, where) {
  await demo.page.evaluate(async (w) => {
    if (w === 'callback') {
      setTimeout(() => Module._PhongWebSetParameter(-16, 0));
    } else {
      const { callProgram } = await import('./page-program.js');
      try {
        callProgram('PhongWebSetParameter', 'string', ['number', 'number'], [-16, 0]);
      } catch {
        // refused: the program has stopped
      }
    }
  }, where);
}

// Ways the demo stops, each with its state; after each, Restart brings back the view shown.
const stops = [
  { way: 'Escape', state: 'ended', notice: /has ended/, stop: (demo) => demo.press('Escape') },
  { way: 'a lost context', state: 'lost', notice: /took the WebGL context away/,
    stop: (demo) => demo.page.evaluate(() => canvas.getContext('webgl2').getExtension('WEBGL_lose_context').loseContext()) },
  { way: 'a fault in a callback', state: 'failed', notice: /^The program stopped: memory access out of bounds\.$/,
    stop: (demo) => makeProgramFault(demo, 'callback') },
  { way: 'a fault in a call of the page', state: 'failed', notice: /^The program stopped: memory access out of bounds\.$/,
    stop: (demo) => makeProgramFault(demo, 'page') },
];

describe('stopped, the demo takes no calls, and Restart brings back the view it showed', () => {
  for (const { way, state, notice, stop } of stops) {
    test(way, async () => {
      const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
      await demo.press('KeyS');
      await typeInto(demo, 'objects.shininess', '7');
      await demo.clickPanel('G');
      await demo.page.focus('#canvas');
      await demo.press('KeyP');  // the probe reads every frame the page shows
      await demo.page.waitForFunction(() => document.getElementById('probe-on').checked,
                                      { timeout: 10000 });
      await stop(demo);
      await demo.waitForState(state);
      assert.match(await demo.noticeText(), notice);
      assert.ok(await demo.restartOffered());
      assert.ok(await demo.page.$eval('#panel-stopped', (e) => e.checkVisibility()));
      // Keys on the canvas reach nothing: the program's state (read here past the page) stays
      // as it was, and nothing throws; the panels take no presses.
      const held = await values(demo);
      await demo.press('KeyD', { times: 2 });
      await demo.press('KeyW');
      await demo.frames();
      assert.deepEqual(await values(demo), held);
      assert.ok(await demo.page.$$eval('#panel button, #params :is(input, button), #probe-on', (all) => all.every((b) => b.disabled)));
      assert.equal(demo.pageErrors.length, way === 'a fault in a callback' ? 1 : 0, demo.pageErrors.join('\n'));
      await restart(demo);
      assert.equal(await demo.panelValue('terms.specular'), 'off');
      assert.equal(await demo.panelValue('view.shadingModel'), 'per pixel, halfway vector');
      assert.deepEqual(await valueOf(demo, 'objects.shininess'), [7]);
      assert.equal(await demo.panelValue('terms.diffuse'), 'on');
      assert.equal(await demo.page.$eval('#probe-on', (c) => c.checked), true, 'the probe is part of the view');
      await demo.page.close();
    });
  }
});

test('the address follows the view: Reset all clears it, and a reload shows what was shown', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  const hash = (text) => demo.page.waitForFunction((h) => location.hash === h, { timeout: 10000 }, text);
  await demo.press('KeyS');
  await hash('#terms.specular=off');
  await demo.page.click('#params button.reset-all');
  await hash('');
  assert.equal(demo.page.url(), `${shared.site.url}?clock=0.01`);
  // A link copied, then a value changed: the address has the change too.
  await typeInto(demo, 'objects.shininess', '7');
  await demo.page.click('#copy-link');
  await hash('#objects.shininess=7');
  await demo.page.focus('#canvas');
  await demo.press('ArrowLeft', { times: 20 });  // held down: the address follows all of it
  await demo.frames();
  const shown = await values(demo);
  await demo.page.waitForFunction(() => /camera\.azimuth=/.test(location.hash), { timeout: 10000 });
  await demo.page.reload({ waitUntil: 'load' });
  await demo.waitForState('running', 30000);
  assert.deepEqual(await values(demo), shown);
  assert.equal(await demo.messagesText(), '');
  await demo.page.close();
});

describe('a new address typed into an open page', () => {
  // A key that changes the view just after the address is typed, before the page has handled
  // it: the page writes the view into the address at once, over what was typed. The address
  // typed is still the one applied.
  test('is applied when the view was written into the address before it was handled', async () => {
    const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
    await demo.page.evaluate(() => {
      location.hash = '#light1.on=off';
      Module._PhongWebPressKey(83, 0);  // S: the specular term off, and the address written
    });
    await demo.page.waitForFunction(() => document.querySelector(
      '#panel output[data-parameter="light1.on"]').textContent === 'off', { timeout: 10000 });
    assert.equal(await demo.panelValue('terms.specular'), 'on', 'applied from the start state');
    await demo.page.waitForFunction(() => location.hash === '#light1.on=off', { timeout: 10000 });
    assert.equal(await demo.messagesText(), '');
    assert.deepEqual(demo.problems(), []);
    await demo.page.close();
  });

  test('is applied as an opened link is, from the start state', async () => {
    const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
    const { parameters } = await table(demo);
    const start = parameters.map((p) => p.start);
    const at = (name) => parameters.findIndex((p) => p.name === name);
    await demo.page.evaluate(() => { location.hash = '#objects.shininess=7&light2.on=off&shading=2&'; });
    await demo.page.waitForFunction(() => document.querySelector(
      '#panel output[data-parameter="light2.on"]').textContent === 'off', { timeout: 10000 });
    let now = await values(demo);
    assert.deepEqual(now.values[at('objects.shininess')], [7]);
    assert.deepEqual(now.values[at('view.shadingModel')], [2]);
    // Refused: the view stays, and one message says why.
    await demo.page.evaluate(() => { location.hash = '#objects.shininess=NaN'; });
    await demo.page.waitForFunction(() => document.getElementById('messages').textContent !== '', { timeout: 10000 });
    assert.equal(await demo.messagesText(), "The address's view was not used, because objects.shininess=NaN " +
                                            'is not a finite number; the view stays as it was.\n');
    assert.deepEqual(await values(demo), now);
    // Another: all of the last one goes.
    await demo.page.evaluate(() => { location.hash = '#light1.on=off'; });
    await demo.page.waitForFunction(() => document.querySelector(
      '#panel output[data-parameter="light1.on"]').textContent === 'off', { timeout: 10000 });
    now = await values(demo);
    const expected = start.map((v, i) => (i === at('light1.on') ? [0] : v));
    assert.deepEqual(now.values, expected);  // the shading model's start among them
    assert.deepEqual(demo.pageErrors, []);
    await demo.page.close();
  });

  test('once the demo has stopped, is said to be for Restart, which opens it', async () => {
    const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
    await demo.press('Escape');
    await demo.waitForState('ended');
    await demo.page.evaluate(() => { location.hash = '#terms.diffuse=off'; });
    await demo.page.waitForFunction(() => document.getElementById('messages').textContent !== '', { timeout: 10000 });
    assert.equal(await demo.messagesText(), "The address's view was not used, because the demo has ended " +
                                            '(Escape); Restart opens it.\n');
    await restart(demo);
    assert.equal(await demo.panelValue('terms.diffuse'), 'off');
    await demo.page.close();
  });
});

test('with the WebGL context lost, Apply in the GLSL editor says so, and blames no shader', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await demo.page.click('#edit-glsl');
  const frame = await (await demo.page.waitForSelector('#glsl-editor iframe')).contentFrame();
  await frame.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  await demo.page.evaluate(() => canvas.getContext('webgl2').getExtension('WEBGL_lose_context').loseContext());
  await demo.waitForState('lost');
  await frame.click('#apply');
  await frame.waitForFunction(() => document.getElementById('status').textContent.startsWith('Nothing was rebuilt'),
                              { timeout: 10000 });
  assert.equal(await frame.$eval('#status', (e) => e.textContent),
               'Nothing was rebuilt. The browser took the WebGL context away. Restart, over the picture, ' +
               'starts the demo again.');
  const messages = await demo.messagesText();
  assert.ok(!/shader/i.test(messages), messages);
  assert.deepEqual(demo.pageErrors, []);
  await demo.page.close();
});

// A shader that runs for minutes hangs the tab, and the page cannot stop WebGL: a reload must
// recover. The editor keeps its texts in local storage; kept, they are not drawn until
// applied, or the reload would hang again.
test('an edit kept from the last visit is not drawn until applied, so a reload recovers', async () => {
  const lumora = await readFile(path.join(build.packageDir, 'Lumora.glsl'), 'utf8');
  const at = lumora.indexOf('void main() {', lumora.indexOf('#beginglsl fragmentshader fragmentShader_PhongPhong'));
  assert.ok(at > 0);
  const hanging = `${lumora.slice(0, at)}float spin() {
    float s = 0.0;
    for (int i = 0; i < 100000; ++i) for (int j = 0; j < 100000; ++j) s += 1e-30;
    return s;
}
${lumora.slice(at)}`;
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url, {
    beforeLoad: (page) => page.evaluateOnNewDocument(
      (text) => localStorage.setItem('phong-demo/glsl/Lumora.glsl', text), hanging),
  });
  await demo.page.click('#edit-glsl');
  const frame = await (await demo.page.waitForSelector('#glsl-editor iframe')).contentFrame();
  await frame.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  assert.match(await frame.$eval('#status', (e) => e.textContent), /from the last visit are back\. They are not drawn yet/);
  await demo.resizeCanvas(800, 600);
  const share = shareOfDifferingPixels(await demo.picture(), readPng(referencePath('default-view')), 8);
  assert.ok(share <= 0.0005, `${(share * 100).toFixed(3)}% of the pixels differ from the shipped view`);
  await demo.page.close();
});

test('opened from the file system, the page says that it must be served, and how', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, `file://${build.siteDir}/index.html`,
                                   { query: '', waitForStart: false });
  assert.match(await demo.noticeText(),
               /must be served.*In the folder of this page, run python3 -m http\.server .*\.\/scripts\/web\.sh/);
  assert.equal(await demo.page.evaluate(() => document.body.dataset.demo), 'failed');
  await demo.page.close();
});

describe('?clock=', () => {
  // A plain decimal number stops the clock; anything else is said once, and the animation runs.
  const cases = [
    { clock: '0.25', running: false }, { clock: '.5', running: false }, { clock: '3', running: false },
    { clock: '', running: true }, { clock: '0x10', running: true }, { clock: 'abc', running: true },
    { clock: 'NaN', running: true }, { clock: 'Infinity', running: true }, { clock: '1e-2', running: true },
  ];
  for (const { clock, running } of cases) {
    test(`?clock=${clock}`, async () => {
      const demo = await DemoPage.open(shared.chromium.browser, shared.site.url,
                                       { query: `?clock=${encodeURIComponent(clock)}` });
      assert.equal(await demo.panelValue('animation.running'), running ? 'running' : 'stopped');
      const messages = await demo.messagesText();
      if (running) {
        assert.equal(messages, `?clock=${clock} is not a decimal number such as ?clock=0.25; the animation runs.\n`);
        const first = await demo.picture();
        await demo.page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(resolve)), { timeout: 10000 });
        assert.ok(shareOfDifferingPixels(await demo.picture(), first, 0) > 0, 'the floor ripples');
      } else {
        assert.equal(messages, '');
      }
      await demo.page.close();
    });
  }
});

test('the messages box holds one line for each different message, and at most a few hundred', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  const lines = await demo.page.evaluate(() => {
    for (let i = 0; i < 1000; ++i) Module.printErr(`message ${i}`);
    for (let i = 0; i < 5; ++i) Module.printErr('message 999');
    return [...document.querySelectorAll('#messages .line')].map((e) => e.textContent);
  });
  assert.ok(lines.length >= 100 && lines.length <= 500, `${lines.length} lines`);
  assert.equal(lines.at(-1), 'message 999 (\u00d76)\n', 'the newest stay, counted');
  assert.equal(lines[0], `message ${1000 - lines.length}\n`, 'the oldest go');
  await demo.page.close();
});

test('on a phone the picture stays in view while the panel is used, and the buttons are large enough to tap', async () => {
  const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url, { viewport: phone });
  const rect = (selector) => demo.page.$eval(selector, (e) => e.getBoundingClientRect().toJSON());
  const small = await demo.page.$$eval('#panel button', (all) => all.map((b) => b.getBoundingClientRect())
    .filter((r) => r.width < 44 || r.height < 44).length);
  assert.equal(small, 0, 'buttons smaller than 44 x 44 CSS px');
  // Taps, each a press: the last line of the panel, scrolled into view, and then the first.
  for (const [key, parameter, value] of [['End', 'camera.zoom', '+0.2'], ['Q', 'view.hideObjects', 'hidden']]) {
    await demo.page.$eval(`#panel button[data-key="${key}"]`, (b) => b.scrollIntoView({ block: 'end' }));
    const button = await rect(`#panel button[data-key="${key}"]`);
    const picture = await rect('#canvas');
    assert.ok(picture.top >= 0 && picture.bottom <= phone.height, `the picture is in view (${key})`);
    assert.ok(picture.height >= phone.height / 3, `the picture is ${picture.height} px tall`);
    assert.ok(button.top >= picture.bottom && button.bottom <= phone.height, `the button ${key} is in view below it`);
    await demo.clickPanel(key, { touch: true, heldMs: 60 });
    await demo.frames();
    assert.equal(await demo.panelValue(parameter), value, `a tap on ${key} is one press`);
  }
  // The canvas has as many pixels as it is shown with, at the phone's scale.
  const picture = await rect('#canvas');
  assert.deepEqual(await demo.page.evaluate(() => [canvas.width, canvas.height]),
                   [Math.round(picture.width * 3), Math.round(picture.height * 3)]);
  assert.deepEqual(demo.pageErrors, []);
  await demo.page.close();
});

test('nothing of the build machine is in the site: no absolute path of the build', async () => {
  const folders = [...new Set([repoRoot, buildDir, build.siteDir].map((f) => path.resolve(f)))];
  for (const entry of await readdir(build.siteDir, { recursive: true, withFileTypes: true })) {
    if (!entry.isFile()) continue;
    const name = path.relative(build.siteDir, path.join(entry.path, entry.name));
    const text = (await readFile(path.join(build.siteDir, name))).toString('latin1');
    for (const folder of folders) assert.ok(!text.includes(folder), `${name} names ${folder}`);
  }
});
