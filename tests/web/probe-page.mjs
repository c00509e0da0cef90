// probe-page.mjs: the page's probe (web/page-probe.js) as the tests use it: its reading, read
// until it says what a test waits for, and a click on a pixel of the canvas.
import assert from 'node:assert/strict';

import { decodePng } from './png.mjs';

// The left sphere in the start view of an 800 x 600 canvas: framebuffer pixel (277, 217) from
// the bottom left, as the desktop's probe test finds it.
export const leftSphere = { x: 277, y: 217 };

export const probeReading = (demo) => demo.page.evaluate(() =>
  JSON.parse(Module.ccall('PhongWebProbeReading', 'string', [], [])));

// Waits until the probe's reading satisfies `holds`, and returns it.
export async function readingWhen(demo, holds) {
  let r = null;
  const deadline = Date.now() + 10000;
  do {
    await demo.frames();
    r = await probeReading(demo);
    if (holds(r)) return r;
  } while (Date.now() < deadline);
  assert.fail(`the probe never read as expected: ${JSON.stringify(r)}`);
}

// A click at the centre of framebuffer pixel (x, y), from the bottom left.
export async function clickCanvasPixel(demo, { x, y }) {
  const box = await demo.page.$eval('#canvas', (c) => {
    const { left, top } = c.getBoundingClientRect();
    return { left, top, height: c.height };
  });
  await demo.page.mouse.click(box.left + x + 0.5, box.top + (box.height - 1 - y) + 0.5);
}

// The probe's figure (web/page-probe-figure.js) as the page shows it, once it is shown, as
// { width, height, rgba }.
export async function figurePicture(demo) {
  await demo.page.waitForFunction(() => !document.getElementById('probe-figure').hidden &&
                                        document.querySelector('#probe-figure svg') !== null,
                                  { timeout: 10000 });
  await demo.frames();
  return decodePng(Buffer.from(await (await demo.page.$('#probe-figure svg')).screenshot()));
}
