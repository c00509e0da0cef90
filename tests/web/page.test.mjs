// The page around the program: loading, the banner, keyboard focus, resizing, and the
// message when the browser has no WebGL 2.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { browserAndSiteForEachFile, DemoPage, referencePath } from './demo-page.mjs';
import { readPng, shareOfDifferingPixels, writePng } from './png.mjs';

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
  assert.equal(await demo.panelValue('runAnimation'), 'running');
  await demo.page.close();
});

test('the canvas has the keyboard, and the arrow keys turn the camera without scrolling', async () => {
  // A narrow window stacks the panel under the canvas: the page itself is taller than the window.
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await demo.page.setViewport({ width: 640, height: 480 });
  await demo.frames();
  assert.ok(await demo.page.evaluate(() => document.documentElement.scrollHeight > innerHeight),
            'the page can scroll');
  assert.equal(await demo.page.evaluate(() => document.activeElement.id), 'canvas');
  for (const key of ['ArrowDown', 'End', 'Space']) await demo.press(key);
  assert.equal(await demo.page.evaluate(() => scrollY), 0, 'the page did not scroll');
  assert.equal(await demo.panelValue('cameraElevation'), '0.24');
  assert.equal(await demo.panelValue('cameraZoom'), '+0.2');
  await demo.page.close();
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

test('Escape ends the demo and the page says so', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await demo.press('Escape');
  await demo.waitForState('ended');
  assert.match(await demo.noticeText(), /has ended/);
  await demo.clickPanel('Q');  // nothing is running any more: the button does nothing
  assert.deepEqual(demo.pageErrors, []);
  await demo.page.close();
});
