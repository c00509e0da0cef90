// The probe's figure on the page: at the right sphere's glint, under every shading model, its
// picture's vectors and its words give the probe's own angles and factors for the light that
// adds the most there; a light chosen stays while the probe moves; and the picture matches its
// reference, tests/app/reference/probe-figure-page.png (written anew with
// PHONG_UPDATE_REFERENCES=1).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { browserAndSiteForEachFile, DemoPage, referencePath } from './demo-page.mjs';
import { readPng, shareOfDifferingPixels, writePng } from './png.mjs';
import { figurePicture, leftSphere, readingWhen } from './probe-page.mjs';

const shared = browserAndSiteForEachFile();

// The right sphere's glint in the start view: framebuffer pixel (530, 234) from the bottom left.
const glint = { x: 530, y: 234 };
const degrees = (cosine) => `${(Math.acos(Math.min(1, Math.max(-1, cosine))) * 180 / Math.PI).toFixed(1)}°`;
const contribution = (light) => [...light.ambient, ...light.diffuse, ...light.specular]
  .reduce((a, b) => a + b, 0);

const place = (demo, { x, y }) => demo.page.evaluate((px, py) =>
  Module.ccall('PhongWebPlaceProbe', null, ['number', 'number'], [px, py]), x, y);

// What the page's figure shows: its light (from 0), its words, and the directions of its
// arrows in the picture (y up).
const shownFigure = (demo) => demo.page.evaluate(() => {
  const svg = document.querySelector('#probe-figure svg');
  if (document.getElementById('probe-figure').hidden || !svg) return null;
  const direction = (name) => {
    const line = svg.querySelector(`line[data-vector="${name}"]`);
    if (!line) return null;
    const [x1, y1, x2, y2] = ['x1', 'y1', 'x2', 'y2'].map((a) => Number(line.getAttribute(a)));
    return [x2 - x1, y1 - y2];
  };
  const checked = document.querySelector('input[name="probe-figure-light"]:checked');
  return { light: checked ? Number(checked.value) : -1, title: svg.querySelector('title').textContent,
           words: svg.querySelector('desc').textContent, n: direction('N'), l: direction('L') };
});

// The figure for the reading `r` once the page shows it.
async function figureFor(demo, r, holds = () => true) {
  const deadline = Date.now() + 10000;
  let f = null;
  do {
    await demo.frames();
    f = await shownFigure(demo);
    if (f && holds(f)) return f;
  } while (Date.now() < deadline);
  assert.fail(`the figure never showed as expected: ${JSON.stringify(f)} for ${JSON.stringify(r)}`);
}

const angleBetween = (a, b) => Math.acos((a[0] * b[0] + a[1] * b[1]) / Math.hypot(...a) / Math.hypot(...b));

test('the figure gives the probe\'s angles and factors for the strongest light, under every model', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await demo.page.focus('#canvas');
  await place(demo, glint);
  for (let model = 0; model < 4; ++model) {
    const r = await readingWhen(demo, (x) => x.hit && x.x === glint.x && x.perVertex === (model >= 2) &&
                                             x.halfway === (model % 2 === 1));
    const strongest = r.lights.reduce((best, light, k) =>
      (light.enabled && contribution(light) > contribution(r.lights[best]) ? k : best), 0);
    const light = r.lights[strongest];
    assert.ok(light.nDotL > 0 && light.highlight > 0.1, `model ${model}: the glint is lit`);
    const f = await figureFor(demo, r, (x) => x.words.includes(`theta ${degrees(light.nDotL)}`));
    assert.equal(f.light, strongest, `model ${model}: starts on the strongest light`);
    assert.match(f.title, new RegExp(`light ${strongest + 1}$`));
    assert.ok(f.words.includes(`alpha ${degrees(light.specularCosine)} between ${r.halfway ? 'N and H' : 'R and V'}`),
              `model ${model}: ${f.words}`);
    assert.ok(f.words.includes(`^${r.shininess} is ${light.highlight.toFixed(3)}`), f.words);
    assert.ok(f.words.includes(`max(cos theta, 0) is ${Math.max(light.nDotL, 0).toFixed(3)}`), f.words);
    assert.ok(Math.abs(angleBetween(f.n, f.l) - Math.acos(light.nDotL)) < 1e-3,
              `model ${model}: the arrows N and L are theta apart`);
    await demo.press('KeyG');
  }
  assert.deepEqual(demo.pageErrors, []);
  await demo.page.close();
});

test('a light chosen stays while the probe moves, and the figure matches its picture', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await demo.page.focus('#canvas');
  await place(demo, glint);
  const r = await readingWhen(demo, (x) => x.hit && x.x === glint.x);
  const first = await figureFor(demo, r);

  const picture = await figurePicture(demo);
  const name = 'probe-figure-page';
  if (process.env.PHONG_UPDATE_REFERENCES) writePng(referencePath(name), picture);
  writePng(`web-${name}.png`, picture);
  const reference = readPng(referencePath(name));
  assert.deepEqual([picture.width, picture.height], [reference.width, reference.height]);
  assert.ok(shareOfDifferingPixels(picture, reference, 8) <= 0.002,
            `${name}: the figure differs from its picture`);

  const other = first.light === 0 ? 1 : 0;  // lights 1 and 2 light both spheres
  assert.ok(contribution(r.lights[other]) > 0);
  await demo.page.click(`input[name="probe-figure-light"][value="${other}"]`);
  await figureFor(demo, r, (f) => f.light === other && f.title.endsWith(`light ${other + 1}`));
  await place(demo, leftSphere);
  const moved = await readingWhen(demo, (x) => x.hit && x.x === leftSphere.x);
  const f = await figureFor(demo, moved, (x) => x.words.includes(`theta ${degrees(moved.lights[other].nDotL)}`));
  assert.equal(f.light, other, 'kept while the probe moves');
  const after = await figurePicture(demo);
  assert.ok(shareOfDifferingPixels(after, reference, 8) > 0.002, 'the figure follows the probe');
  assert.deepEqual(demo.pageErrors, []);
  await demo.page.close();
});
