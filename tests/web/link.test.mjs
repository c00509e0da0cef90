// The link to the view: "Copy link" puts the whole state into the address, and that address
// opened shows the same picture and panels; a broken or hostile address is not used at all.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Readable } from 'node:stream';
import { buffer } from 'node:stream/consumers';
import { createGzip } from 'node:zlib';

import { browserAndSiteForEachFile, DemoPage } from './demo-page.mjs';
import { line, moveSlider, openLineOf, table, typeInto, values } from './params-page.mjs';
import { clickCanvasPixel, leftSphere, probeReading, readingWhen } from './probe-page.mjs';
import { shareOfDifferingPixels } from './png.mjs';

const shared = browserAndSiteForEachFile();

// Everything both panels show: the key panel's lines and the parameter fields and boxes.
async function panelsText(demo) {
  return demo.page.evaluate(() => ({
    keys: [...document.querySelectorAll('#panel output')].map((o) => `${o.dataset.parameter}=${o.textContent}`),
    params: [...document.querySelectorAll('#params .param')].map((l) => {
      const field = l.querySelector('input.value, input[type="checkbox"], select');
      return `${l.dataset.name}=${field.type === 'checkbox' ? field.checked : field.value}`;
    }),
  }));
}

test('a copied link opened again gives the same picture and the same panels', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  // Keys, fields, a slider, the shading model, the split view and the clock.
  await demo.press('Digit2');
  await demo.press('KeyX');
  await demo.press('BracketRight', { times: 2 });
  await openLineOf(demo, 'split.rightModel');
  await demo.page.select(`${line('split.rightModel')} select`, 'gouraud-blinn-phong');
  await demo.press('KeyM', { shift: true, times: 3 });
  await typeInto(demo, 'light1.diffuse', '1 0.5 0.25');
  await typeInto(demo, 'objects.shininess', '7');
  await typeInto(demo, 'animation.clock', '0.3');
  await moveSlider(demo, 'camera.azimuth', { way: 'mouse', fraction: 0.62 });
  await demo.clickPanel('G');
  await openLineOf(demo, 'light1.on');
  // The probe on the left sphere: a click gives the canvas the keyboard, the next places it.
  await demo.page.click('#probe-on');
  for (let i = 0; i < 2; ++i) await clickCanvasPixel(demo, leftSphere);
  const probed = await readingWhen(demo, (r) => r.x === leftSphere.x && r.y === leftSphere.y);
  await demo.page.click('#copy-link');
  await demo.page.waitForFunction(() => document.getElementById('link-status').textContent !== '');
  const link = demo.page.url();
  assert.match(link, /#.*light2\.on=off/);
  assert.match(link, /view\.shadingModel=blinn-phong/);
  assert.match(link, /split\.on=on/);
  assert.match(link, /split\.rightModel=gouraud-blinn-phong/);
  assert.match(link, /split\.divider=0\.6\b/);
  assert.match(link, /&probe=0\.\d{1,4},0\.\d{1,4}$/);
  // The pictures are the program's: the page's ring over the probed pixel is hidden while
  // they are taken (its place is checked below), since the browser blends its edge into the
  // canvas from one page to the next by 1 in a channel where it wants.
  const ringHidden = { content: '.probe-ring { visibility: hidden !important; }' };
  await demo.page.addStyleTag(ringHidden);
  const picture = await demo.picture();
  const state = { values: await values(demo), panels: await panelsText(demo) };

  const copy = await DemoPage.open(shared.chromium.browser, link, { query: '' });
  assert.deepEqual(await values(copy), state.values);
  assert.deepEqual(await panelsText(copy), state.panels);
  const copied = await readingWhen(copy, (r) => r.taken);
  assert.deepEqual([copied.x, copied.y, copied.object], [probed.x, probed.y, probed.object]);
  assert.equal(await copy.page.$eval('#probe-on', (c) => c.checked), true);
  await copy.page.addStyleTag(ringHidden);
  assert.equal(shareOfDifferingPixels(await copy.picture(), picture, 0), 0);
  // The ring over the picture is centred on the probed pixel, its box on whole pixels: a ring
  // between pixels has its edge blended into the canvas by 1 in a channel otherwise from page
  // to page. Its box: left, top, width, height from the canvas's top left.
  const ringBox = await copy.page.$eval('.probe-ring', (ring) => {
    const [r, c] = [ring.getBoundingClientRect(), canvas.getBoundingClientRect()];
    return [r.x - c.x, r.y - c.y, r.width, r.height];
  });
  assert.deepEqual(ringBox, [copied.x - 7, 600 - 1 - copied.y - 7, 15, 15]);
  assert.equal(await copy.messagesText(), '');

  // In a canvas of another shape the probe reads the same point of the scene: the point's
  // eye-space position is the same within the size of a pixel there.
  const wide = await DemoPage.open(shared.chromium.browser, link, { query: '', width: 1000, height: 500 });
  const there = await readingWhen(wide, (r) => r.taken && r.hit);
  assert.equal(there.object, probed.object);
  const apart = Math.hypot(...there.position.map((c, i) => c - probed.position[i]));
  assert.ok(apart < 0.1, `${JSON.stringify(there.position)} against ${JSON.stringify(probed.position)}`);
  assert.deepEqual([...demo.problems(), ...copy.problems(), ...wide.problems()], []);
  await Promise.all([demo.page.close(), copy.page.close(), wide.page.close()]);
});

test('a broken or hostile address gives the start state and one message', async () => {
  // fragment, words of the message
  const cases = [
    ['light9.on=off', '"light9.on" is not a parameter'],
    ['objects.shininess=12abc', 'objects.shininess=12abc is not a number'],
    ['objects.shininess=NaN', 'objects.shininess=NaN is not a finite number'],
    ['objects.shininess=1e9', 'objects.shininess=1e9 is outside 0 to 128'],
    ['view.meshResolution=4.5', 'view.meshResolution=4.5 is not a whole number'],
    [`objects.shininess=${'1'.repeat(5000)}`, 'it is longer than 4096 characters'],
    ['objects.shininess=<img src=x onerror=alert(1)>', 'onerror=alert(1)> is not one number'],
    ['<script>alert(1)</script>=1', 'is not a parameter'],
    ['light1.on=off&light1.on=on', 'it names light1.on twice'],
    ['light1.on=off&light1%2Eon=on', 'it names light1.on twice'],
    ['objects.shininess=%E0%A4%A', 'is not well encoded'],
    ['light1.on=off&objects.shininess=NaN', 'objects.shininess=NaN is not a finite number'],
    ['shading=7', 'shading=7 is not a shading model from 0 to 3'],
    ['shading=1&view.shadingModel=phong', 'it names view.shadingModel twice'],
    ['view.shadingModel=flat',
     'view.shadingModel=flat is not one of phong, blinn-phong, gouraud-phong, gouraud-blinn-phong'],
    ['light1.on', '"light1.on" is not name=value'],
    ['light1.on=off&&', '"" is not name=value'],
    ['constructor=1&__proto__=2', '"constructor" is not a parameter'],
    // A C string would stop at the NUL and read 7.
    ['objects.shininess=7%00junk', 'objects.shininess=7\ufffdjunk holds a NUL character'],
    ['view.meshResolution=0x10', 'view.meshResolution=0x10 is not'],
    [`objects.shininess=${'1'.repeat(300)}`, 'is 300 characters long, and a text may have at most 256'],
    ['probe=0.5', 'probe=0.5 is not two numbers apart by a comma'],
    ['probe=0.5,7', 'probe=0.5,7 is outside -2 to 3'],
    ['probe=0.5,0.5&probe=0.2,0.2', 'it names probe twice'],
  ];
  for (const [fragment, words] of cases) {
    const demo = await DemoPage.open(shared.chromium.browser, shared.site.url,
                                     { query: `?clock=0.01#${fragment}` });
    const dialogs = [];
    demo.page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
    const { parameters } = await table(demo);
    const now = await values(demo);
    assert.deepEqual(now.values, parameters.map((p) => p.start), fragment);
    const messages = (await demo.messagesText()).trim().split('\n');
    assert.equal(messages.length, 1, `${fragment}: ${messages.join(' | ')}`);
    assert.ok(messages[0].startsWith("The address's view was not used, because ") &&
              messages[0].includes(words) && messages[0].endsWith('; the demo starts as usual.'),
              `${fragment}: ${messages[0]}`);
    assert.ok(messages[0].length < 300, 'the message quotes only a little of the address');
    assert.deepEqual(await demo.page.evaluate(() => [document.images.length,
      [...document.scripts].filter((s) => !s.src).length]), [0, 1], 'no markup from the address');
    assert.deepEqual(demo.pageErrors, []);
    assert.deepEqual(dialogs, []);
    assert.equal(await demo.panelValue('light1.on'), 'on');
    assert.equal((await probeReading(demo)).on, false, fragment);
    await demo.page.close();
  }
});

// Pages have written the shading model as shading=N: such a link gives the model it named.
test('an old link with shading=N gives that shading model', async () => {
  const keyed = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await keyed.press('Digit2');
  await keyed.clickPanel('G');
  await keyed.clickPanel('G');
  const picture = await keyed.picture();
  const state = { values: await values(keyed), panels: await panelsText(keyed) };

  const old = await DemoPage.open(shared.chromium.browser, shared.site.url,
                                  { query: '?clock=0.01#shading=2&light2.on=off' });
  assert.equal(await old.panelValue('view.shadingModel'), 'per vertex, reflection vector');
  assert.deepEqual(await values(old), state.values);
  assert.deepEqual(await panelsText(old), state.panels);
  assert.equal(shareOfDifferingPixels(await old.picture(), picture, 0), 0);
  assert.equal(await old.messagesText(), '');
  assert.deepEqual([...keyed.problems(), ...old.problems()], []);
  await Promise.all([keyed.page.close(), old.page.close()]);
});

test('a pasted link with an & at its end is taken', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url,
                                   { query: '?clock=0.01#light2.on=off&objects.shininess=7&' });
  const { parameters } = await table(demo);
  const expected = parameters.map((p) => ({ 'light2.on': [0], 'objects.shininess': [7] })[p.name] ?? p.start);
  assert.deepEqual((await values(demo)).values, expected);
  assert.equal(await demo.messagesText(), '');
  await demo.page.close();
});

// A float member typed as 0.1 holds 0.100000001490116...; the clock run from 0.01 by steps of
// 0.01 holds 0.13000000000000198 and the like. Each draws as its short text does.
test('the link writes each number in as few digits as give it back', async () => {
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await typeInto(demo, 'light1.linear', '0.1');
  await demo.page.focus('#canvas');
  await demo.press('KeyR');
  for (let i = 0; i < 5; ++i) await demo.frames();
  await demo.press('KeyR');
  await demo.page.click('#copy-link');
  await demo.page.waitForFunction(() => document.getElementById('link-status').textContent !== '');
  const link = demo.page.url();
  assert.match(link, /[#&]light1\.linear=0\.1(&|$)/);
  assert.match(link, /[#&]animation\.clock=(0|0\.\d\d?)(&|$)/);
  // The pictures are the program's: the page's ring over the probed pixel is hidden while
  // they are taken (its place is checked below), since the browser blends its edge into the
  // canvas from one page to the next by 1 in a channel where it wants.
  const ringHidden = { content: '.probe-ring { visibility: hidden !important; }' };
  await demo.page.addStyleTag(ringHidden);
  const picture = await demo.picture();
  const state = { values: await values(demo), panels: await panelsText(demo) };

  const copy = await DemoPage.open(shared.chromium.browser, link, { query: '' });
  assert.deepEqual(await panelsText(copy), state.panels);
  await copy.page.addStyleTag(ringHidden);
  assert.equal(shareOfDifferingPixels(await copy.picture(), picture, 0), 0);
  // The same values, the clock as the shaders take it: a float.
  const clock = (await table(copy)).parameters.findIndex((p) => p.name === 'animation.clock');
  const asDrawn = ({ values: v }) => v.map((c, i) => (i === clock ? c.map(Math.fround) : c));
  assert.deepEqual(asDrawn(await values(copy)), asDrawn(state.values));
  await Promise.all([demo.page.close(), copy.page.close()]);
});

// A glsl= value well under the length limit can inflate to hundreds of megabytes: gzip -9 of
// 380 MiB of spaces is 516,425 characters. It is refused for what it inflates to, and the page
// stops feeding the browser's decompressor soon after the limit (8 MiB: the decompressor
// inflates whatever it is handed at once, so handing it all holds 380 MiB in the tab).
test('a glsl= link that inflates far past the limit is refused, and its inflating stops there', async () => {
  const spaces = Buffer.alloc(1024 * 1024, 0x20);
  const bomb = await buffer(Readable.from((function* () {
    for (let i = 0; i < 380; ++i) yield spaces;
  })()).pipe(createGzip({ level: 9 })));
  const value = bomb.toString('base64url');
  assert.ok(value.length < 512 * 1024, `${value.length} characters`);
  // What the page hands the decompressor, counted between the page and the browser's own.
  const countInflating = (page) => page.evaluateOnNewDocument(() => {
    const Decompressor = DecompressionStream;
    window.handedToInflate = 0;
    window.DecompressionStream = class {
      constructor(format) {
        const inflate = new Decompressor(format);
        const counted = new TransformStream({
          transform(chunk, out) {
            window.handedToInflate += chunk.byteLength;
            out.enqueue(chunk);
          },
        });
        counted.readable.pipeTo(inflate.writable).catch(() => {});
        this.writable = counted.writable;
        this.readable = inflate.readable;
      }
    };
  });
  const demo = await DemoPage.open(shared.chromium.browser, shared.site.url,
                                   { query: `?clock=0.01#light2.on=off&glsl=${value}`, beforeLoad: countInflating });
  await demo.page.waitForFunction(() => document.getElementById('messages').textContent !== '',
                                  { timeout: 60000 });
  assert.equal(await demo.messagesText(), "The address's GLSL edits were not used, because glsl= " +
               'decompresses to more than 8,388,608 bytes; the GLSL editor keeps the files it has.\n');
  assert.equal(await demo.panelValue('light2.on'), 'off', 'the rest of the link is used');
  const handed = await demo.page.evaluate(() => window.handedToInflate);
  assert.ok(handed < bomb.length / 10, `${handed} of the ${bomb.length} bytes handed to the decompressor`);
  assert.deepEqual(demo.pageErrors, []);
  await demo.page.close();
});
