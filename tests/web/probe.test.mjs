// The page's probe: P or its switch turns it on at the canvas's centre, a click that only
// gives the canvas the keyboard leaves it there, the next click moves it, and its colour is
// the pixel the page shows within 2/255 under every shading model, its section naming the
// object; switched off, its section and ring go. The probe's arrows stand on the point in the
// legend's colours, each named at its tip, and go with the probe.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { browserAndSiteForEachFile, DemoPage } from './demo-page.mjs';
import { clickCanvasPixel, leftSphere, probeReading, readingWhen } from './probe-page.mjs';

const shared = browserAndSiteForEachFile();
const open = () => DemoPage.open(shared.chromium.browser, shared.site.url);


test('P shows the probe, a focusing click leaves it, a click moves it, and it matches the pixel', async () => {
  const demo = await open();
  assert.equal(await demo.page.$eval('#probe-on', (c) => c.checked), false);
  assert.equal(await demo.page.$eval('#probe-reading', (t) => t.hidden), true);

  await demo.page.focus('#canvas');
  await demo.press('KeyP');
  await demo.page.waitForFunction(() => document.getElementById('probe-on').checked,
                                  { timeout: 10000 });
  const centre = await readingWhen(demo, (r) => r.taken);
  assert.deepEqual([centre.x, centre.y], [400, 300]);

  // The switch has the keyboard: the first click on the picture only takes it back.
  await demo.page.focus('#probe-on');
  await clickCanvasPixel(demo, leftSphere);
  await demo.page.waitForFunction(() => document.activeElement === canvas, { timeout: 10000 });
  await demo.frames();
  assert.deepEqual([(await probeReading(demo)).x, (await probeReading(demo)).y], [400, 300]);

  await clickCanvasPixel(demo, leftSphere);
  await readingWhen(demo, (r) => r.x === leftSphere.x && r.y === leftSphere.y);
  await demo.page.waitForFunction(() => document.getElementById('probe-reading').dataset.object
                                        === 'the left sphere (Earth)', { timeout: 10000 });

  for (let model = 0; model < 4; ++model) {
    const r = await readingWhen(demo, (x) => x.hit && x.perVertex === (model >= 2) &&
                                             (model < 2 || x.triangle !== undefined));
    assert.equal(r.object, 'the left sphere (Earth)');
    assert.equal(r.problem, '');
    const picture = await demo.picture();
    const at = ((picture.height - 1 - leftSphere.y) * picture.width + leftSphere.x) * 4;
    for (let c = 0; c < 3; ++c) {
      assert.ok(Math.abs(r.colour[c] * 255 - r.drawn[c]) <= 2,
                `model ${model}, channel ${c}: ${r.colour[c] * 255} against ${r.drawn[c]}`);
      assert.ok(Math.abs(picture.rgba[at + c] - r.drawn[c]) <= 2,
                `model ${model}, channel ${c}: shown ${picture.rgba[at + c]}, read ${r.drawn[c]}`);
    }
    await demo.page.focus('#canvas');
    await demo.press('KeyG');
  }

  await demo.page.click('#probe-on');
  await demo.page.waitForFunction(() => document.getElementById('probe-reading').hidden &&
                                        document.querySelector('.probe-ring').hidden,
                                  { timeout: 10000 });
  assert.equal((await probeReading(demo)).on, false);
  assert.deepEqual(demo.problems(), []);
  await demo.page.close();
});

// A floor pixel of the start view, where N points up the picture.
const floor = { x: 480, y: 135 };

// The picture's pixels within 80 of `at` whose colour is `colour` (0 to 1) as the arrows'
// shading gives it, the colour times a brightness from 0.3 to 1, within 3/255; and of them
// the one furthest from `at` along the direction `towards` (a point), {x, y} from the bottom
// left: an arrow's tip, seen from the side.
function pixelsOfColour(picture, at, colour, towards = { x: at.x + 1, y: at.y }) {
  const length = Math.hypot(towards.x - at.x, towards.y - at.y);
  const ux = (towards.x - at.x) / length, uy = (towards.y - at.y) / length;
  let count = 0;
  let furthest = null;
  for (let y = Math.max(0, at.y - 80); y < Math.min(picture.height, at.y + 80); ++y) {
    for (let x = Math.max(0, at.x - 80); x < Math.min(picture.width, at.x + 80); ++x) {
      const i = ((picture.height - 1 - y) * picture.width + x) * 4;
      const p = [0, 1, 2].map((k) => picture.rgba[i + k]);
      const brightness = p.reduce((s, v, k) => s + v * colour[k], 0) /
                         (255 * colour.reduce((s, v) => s + v * v, 0));
      if (brightness < 0.3 || brightness > 1.02) continue;
      if (!p.every((v, k) => Math.abs(v - brightness * colour[k] * 255) <= 3)) continue;
      ++count;
      const along = (x + 0.5 - at.x) * ux + (y + 0.5 - at.y) * uy;
      if (!furthest || along > furthest.along) furthest = { x, y, along };
    }
  }
  return { count, furthest };
}

test('the arrows stand on the probed point in their legend colours and go with the probe', async () => {
  const demo = await open();
  await demo.page.focus('#canvas');
  await demo.press('KeyP');
  await clickCanvasPixel(demo, floor);  // the click that gives the canvas the keyboard
  await clickCanvasPixel(demo, floor);
  const r = await readingWhen(demo, (x) => x.x === floor.x && x.y === floor.y && x.hit);
  assert.equal(r.object, 'the floor');
  assert.deepEqual(r.arrows.slice(0, 3).map((a) => a.name), ['N', 'V', 'L1']);
  await demo.page.waitForFunction(() => [...document.querySelectorAll('#probe-reading td.arrow')]
    .map((td) => td.textContent.trim()).join(' ').startsWith('N V L1'), { timeout: 10000 });
  const legendColour = await demo.page.$eval('#probe-reading td.arrow', (td) => td.style.color);
  const normal = r.arrows[0].colour;
  assert.equal(legendColour, `rgb(${normal.map((c) => Math.round(c * 255)).join(', ')})`);

  // R1, light blue on the green floor and clear of the objects: its pixels, and its tip where
  // its label is.
  const r1 = r.arrows[3];
  assert.equal(r1.name, 'R1');
  assert.equal(r1.faint, '');
  const picture = await demo.picture();
  const label = await demo.page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const l = [...document.querySelectorAll('.probe-label')].find((e) => e.textContent === 'R1');
    return l && { x: parseFloat(l.style.left) * canvas.width / box.width,
                  y: canvas.height - parseFloat(l.style.top) * canvas.height / box.height };
  });
  assert.ok(label, 'a label R1 over the picture');
  const shown = pixelsOfColour(picture, floor, r1.colour, label);
  assert.ok(shown.count > 60, `R1's arrow shows in its colour: ${shown.count} pixels`);
  const miss = Math.hypot(label.x - (shown.furthest.x + 0.5), label.y - (shown.furthest.y + 0.5));
  assert.ok(miss <= 3, `R1's label is ${miss.toFixed(1)} pixels from its tip`);

  await demo.page.click('#probe-on');
  await demo.page.waitForFunction(() => document.getElementById('probe-reading').hidden,
                                  { timeout: 10000 });
  assert.equal(pixelsOfColour(await demo.picture(), floor, r1.colour).count, 0, 'off, no arrow');
  assert.equal(await demo.page.$$eval('.probe-label', (e) => e.length), 0, 'off, no label');
  assert.deepEqual(demo.problems(), []);
  await demo.page.close();
});
