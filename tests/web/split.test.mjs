// The page's split view: X cuts the picture, the divider's grey at the middle; a press that
// only gives the canvas the keyboard leaves it, and a drag that starts on it moves it, as the
// mouse and as a finger.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { browserAndSiteForEachFile, DemoPage } from './demo-page.mjs';
import { valueOf } from './params-page.mjs';
import { readingWhen } from './probe-page.mjs';

const shared = browserAndSiteForEachFile();

// Whether canvas column x is the divider's grey at the top, middle and bottom.
function dividerAt(picture, x) {
  return [1, picture.height >> 1, picture.height - 2].every((row) => {
    const at = (row * picture.width + x) * 4;
    return [0, 1, 2].every((c) => picture.rgba[at + c] === 217);
  });
}

// Waits until the divider is at column `x` of the picture.
async function dividerShownAt(demo, x) {
  const deadline = Date.now() + 10000;
  do {
    await demo.frames();
    if (dividerAt(await demo.picture(), x)) return;
  } while (Date.now() < deadline);
  assert.fail(`no divider at column ${x}`);
}

// A drag on the canvas from column `from` to column `to`, at its middle row.
async function drag(demo, from, to, { finger = false } = {}) {
  const box = await demo.page.$eval('#canvas', (c) => {
    const { left, top, height } = c.getBoundingClientRect();
    return { left, top: top + height / 2 };
  });
  if (finger) {
    const session = await demo.page.createCDPSession();
    const touch = (type, x) => session.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x: box.left + x + 0.5, y: box.top }] });
    await touch('touchStart', from);
    await touch('touchMove', (from + to) / 2);
    await touch('touchMove', to);
    await touch('touchEnd');
    return;
  }
  await demo.page.mouse.move(box.left + from + 0.5, box.top);
  await demo.page.mouse.down();
  await demo.page.mouse.move(box.left + to + 0.5, box.top, { steps: 4 });
  await demo.page.mouse.up();
}

test('X splits the picture, a focusing press leaves the divider, a drag moves it', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await demo.page.focus('#canvas');
  await demo.press('KeyX');
  await dividerShownAt(demo, 400);

  // The panel has the keyboard: a drag from the divider only gives it back to the canvas.
  await demo.page.focus('#copy-link');
  await drag(demo, 402, 600);
  await demo.page.waitForFunction(() => document.activeElement === canvas, { timeout: 10000 });
  await demo.frames();
  assert.deepEqual(await valueOf(demo, 'split.divider'), [0.5]);

  await drag(demo, 402, 602);
  await dividerShownAt(demo, 600);
  assert.deepEqual(await valueOf(demo, 'split.divider'), [0.75]);
  await drag(demo, 600, 200, { finger: true });
  await dividerShownAt(demo, 200);
  assert.deepEqual(demo.problems(), []);
  await demo.page.close();
});

test('a drag of the divider does not move the probe', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await demo.page.focus('#canvas');
  await demo.press('KeyX');
  await demo.press('BracketRight');  // the divider at 440, clear of the probe's ring and arrows
  await demo.press('KeyP');  // the probe at the centre
  await dividerShownAt(demo, 440);
  await readingWhen(demo, (r) => r.taken && r.x === 400);
  await drag(demo, 442, 602);
  await dividerShownAt(demo, 600);
  const r = await readingWhen(demo, (x) => x.taken);
  assert.deepEqual([r.x, r.y], [400, 300]);
  assert.deepEqual(demo.problems(), []);
  await demo.page.close();
});
