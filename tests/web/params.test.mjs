// The page's parameter panel: built from the table, its sliders, fields, pickers and resets
// change the picture as the desktop draws the same values, it stays in step with the keys and
// their panel, and it refuses text that is not a value.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { browserAndSiteForEachFile, DemoPage } from './demo-page.mjs';
import { line, moveSlider, fieldText, noteOf, openLineOf, table, typeInto, valueOf, values }
  from './params-page.mjs';
import { shareOfDifferingPixels } from './png.mjs';
import { expectLike } from './reference-pictures.mjs';

const shared = browserAndSiteForEachFile();
const open = () => DemoPage.open(shared.chromium.browser, shared.site.url);

test('the panel has a line for every entry of the table, in folded groups', async () => {
  const demo = await open();
  const { parameters } = await table(demo);
  const shown = await demo.page.$$eval('#params .param', (lines) => lines.map((l) => l.dataset.name));
  assert.deepEqual(shown, parameters.map((p) => p.name));
  const groups = await demo.page.$$eval('#params details', (ds) => ds.map((d) => [d.dataset.group, d.open]));
  assert.deepEqual(groups, [...new Set(parameters.map((p) => p.group))].map((g) => [g, false]));
  // Each field and check box has its label; each slider, picker and reset button its name.
  const unnamed = await demo.page.$$eval('#params :is(input, button)', (controls) => controls
    .filter((c) => !(c.labels?.length || c.getAttribute('aria-label') || c.textContent.trim()))
    .map((c) => c.outerHTML));
  assert.deepEqual(unnamed, []);
  assert.deepEqual(demo.problems(), []);
  await demo.page.close();
});

describe('values typed and sliders moved give the desktop\'s pictures', () => {
  test('the camera typed in: the picture of the moved camera, and the key panel follows', async () => {
    const demo = await open();
    // The reference moved the camera 60 steps right, 30 up and 25 nearer (scene.test.mjs).
    await typeInto(demo, 'camera.azimuth', '0.6');
    await typeInto(demo, 'camera.elevation', '0.55');
    await typeInto(demo, 'camera.zoom', '-5');
    assert.deepEqual(await valueOf(demo, 'camera.zoom'), [-5]);
    expectLike(await demo.picture(), 'camera-moved');
    assert.equal(await demo.panelValue('camera.azimuth'), '0.60');
    assert.equal(await demo.panelValue('camera.elevation'), '0.55');
    assert.equal(await demo.panelValue('camera.zoom'), '-5.0');
    assert.deepEqual(demo.problems(), []);
    await demo.page.close();
  });

  // The mesh resolution's slider taken to its end by each way a student has.
  const ways = [
    { way: 'mouse', fraction: 1.2 },
    { way: 'touch', fraction: 1.2 },
    { way: 'keys', keys: ['End'] },
  ];
  for (const move of ways) {
    test(`the mesh resolution's slider moved to 80 by ${move.way}`, async () => {
      const demo = await open();
      await moveSlider(demo, 'view.meshResolution', move);
      await demo.page.waitForFunction(() => document.querySelector(
        '#panel output[data-parameter="view.meshResolution"]').textContent === '80', { timeout: 10000 });
      assert.deepEqual(await valueOf(demo, 'view.meshResolution'), [80]);
      assert.equal(await fieldText(demo, 'view.meshResolution'), '80');
      expectLike(await demo.picture(), 'mesh-resolution-80');
      await demo.page.close();
    });
  }

  test('arrow keys on a slider step it by the table\'s step', async () => {
    const demo = await open();
    await moveSlider(demo, 'objects.shininess', { way: 'keys', keys: ['ArrowRight', 'ArrowRight', 'ArrowLeft'] });
    const start = (await table(demo)).parameters.find((p) => p.name === 'objects.shininess').start[0];
    assert.deepEqual(await valueOf(demo, 'objects.shininess'), [start + 1]);
    await demo.page.close();
  });
});

test('the panel and the keys show the same state, whichever changed it', async () => {
  const demo = await open();
  await openLineOf(demo, 'light1.on');
  await demo.page.click(`${line('light1.on')} input[type="checkbox"]`);
  assert.equal(await demo.panelValue('light1.on'), 'off');
  expectLike(await demo.picture(), 'light-0-off');
  // Key 1 on the canvas switches it back on, and the check box follows.
  await demo.page.focus('#canvas');
  await demo.press('Digit1');
  assert.equal(await demo.page.$eval(`${line('light1.on')} input`, (b) => b.checked), true);
  await demo.press('KeyM', { shift: true });
  assert.equal(await fieldText(demo, 'view.meshResolution'), '5');
  await demo.press('KeyM');
  expectLike(await demo.picture(), 'default-view');
  await demo.page.close();
});

// No reference picture has other material values: the value read back is the one written,
// and the picture changes where that material is drawn and nowhere else. Where it is drawn is
// where the material, made black for a moment (its four colours 0), darkens the picture.
describe('a material changed through the panel changes only what has that material', () => {
  const cases = [
    { name: 'objects.shininess', text: '3', expected: [3] },
    { name: 'objects.diffuse', picker: '#ff0000', expected: [1, 0, 0] },
    { name: 'floor.diffuse', text: '0, 0, 1', expected: [0, 0, 1] },
    { name: 'floor.shininess', slider: 0, expected: [0] },
  ];
  const differs = (a, b, i) => [0, 1, 2].some((k) => a.rgba[i + k] !== b.rgba[i + k]);
  for (const c of cases) {
    test(`${c.name} set to ${c.text ?? c.picker ?? c.slider}`, async () => {
      const demo = await open();
      const before = await demo.picture();
      const material = c.name.replace(/\.\w+$/, '');
      for (const colour of ['emissive', 'ambient', 'diffuse', 'specular']) {
        await typeInto(demo, `${material}.${colour}`, '0 0 0');
      }
      const black = await demo.picture();
      await demo.page.click('#params button.reset-all');
      if (c.picker) {
        await openLineOf(demo, c.name);
        await demo.page.$eval(`${line(c.name)} input[type="color"]`, (p, hex) => {
          p.value = hex;
          p.dispatchEvent(new Event('input', { bubbles: true }));
        }, c.picker);
      } else if (c.text) {
        await typeInto(demo, c.name, c.text);
      } else {
        await moveSlider(demo, c.name, { way: 'mouse', fraction: c.slider - 0.2 });
      }
      assert.deepEqual(await valueOf(demo, c.name), c.expected);
      const after = await demo.picture();
      let changed = 0;
      let outside = 0;
      for (let i = 0; i < after.rgba.length; i += 4) {
        if (!differs(after, before, i)) continue;
        changed += 1;
        if (!differs(black, before, i)) outside += 1;
      }
      assert.ok(changed > 500, `${changed} pixels changed`);
      assert.equal(outside, 0, `${outside} of ${changed} changed pixels lie off that material`);
      await demo.page.close();
    });
  }
});

test('reset puts one value back, and reset all the whole start picture', async () => {
  const demo = await open();
  const start = await values(demo);
  await typeInto(demo, 'objects.shininess', '3');
  await typeInto(demo, 'light2.diffuse', '1 0 0');
  await moveSlider(demo, 'camera.zoom', { way: 'mouse', fraction: 0.1 });
  await demo.page.click(`${line('objects.shininess')} button.reset`);
  const { parameters } = await table(demo);
  const at = (name) => parameters.findIndex((p) => p.name === name);
  const afterOne = await values(demo);
  assert.deepEqual(afterOne.values[at('objects.shininess')], start.values[at('objects.shininess')]);
  assert.notDeepEqual(afterOne.values[at('light2.diffuse')], start.values[at('light2.diffuse')]);
  await demo.page.click('#params button.reset-all');
  assert.deepEqual(await values(demo), start);
  assert.equal(await demo.panelValue('camera.zoom'), '+0.0');
  expectLike(await demo.picture(), 'default-view');
  await demo.page.close();
});

test('text that is not a value is refused on the page, and the old value kept', async () => {
  const demo = await open();
  const before = await demo.picture();
  // name, text typed, the refusal's words
  const cases = [
    ['objects.shininess', 'abc', 'is not a number'],
    ['objects.shininess', 'NaN', 'is not a finite number'],
    ['objects.shininess', '1e999', 'is not a finite number'],
    ['objects.shininess', '', 'is not one number'],
    ['camera.zoom', '2 3', 'is not one number'],
    ['light1.diffuse', '0.5 0.5', 'is not three numbers'],
    ['light4.direction', '0 0 0', 'has no direction'],
    ['light4.direction', '1e-200 0 0', 'is too short to have a direction'],
    ['view.meshResolution', '0x10', 'is not a decimal number'],
    ['light1.diffuse', '0,5 1 1', 'has a decimal comma where a decimal point belongs (0.5, not 0,5)'],
  ];
  for (const [name, text, problem] of cases) {
    const old = await fieldText(demo, name);
    await typeInto(demo, name, text);
    assert.equal(await noteOf(demo, name), `"${text}" ${problem}; ${name} keeps ${old}.`);
    assert.equal(await fieldText(demo, name), old, `${name} shows its old value again`);
    assert.ok((await demo.messagesText()).includes(`"${text}" ${problem}`), `${name}: ${text}`);
  }
  assert.equal(shareOfDifferingPixels(await demo.picture(), before, 0), 0);
  // A value out of range is clamped, and the note says so.
  await typeInto(demo, 'objects.shininess', '500');
  assert.equal(await noteOf(demo, 'objects.shininess'),
               '"500" is outside 0 to 128; objects.shininess is set to 128.');
  assert.equal(await fieldText(demo, 'objects.shininess'), '128');
  assert.deepEqual(demo.pageErrors, []);
  await demo.page.close();
});

// A text longer than the program takes is refused before it reaches the program, with a
// message that quotes only its start; the demo runs on. (3,000,000 characters overran the
// program's stack and stopped it; 1,000,000 were echoed whole.) 256 characters still reach it.
test('a text too long for the program is refused on the page, and the demo runs on', async () => {
  const demo = await open();
  const name = 'objects.shininess';
  await openLineOf(demo, name);
  const old = await fieldText(demo, name);
  // Pasted, not typed: the field is given the text and told of the change.
  const enter = (length) => demo.page.$eval(`${line(name)} input.value`, (field, n) => {
    field.value = '1'.repeat(n);
    field.dispatchEvent(new Event('change'));
  }, length);
  for (const length of [3000000, 1000000, 257]) {
    await enter(length);
    const note = await noteOf(demo, name);
    assert.ok(note.startsWith('"1111') && note.endsWith(
      `" is ${length.toLocaleString('en')} characters long, and a text may have at most 256; ${name} keeps ${old}.`), note);
    assert.ok(note.length < 160, `the note quotes ${note.length} characters`);
    const lastMessage = (await demo.messagesText()).trim().split('\n').at(-1);
    assert.equal(lastMessage, note);
    assert.equal(await fieldText(demo, name), old);
    assert.equal(await demo.page.evaluate(() => document.body.dataset.demo), 'running');
  }
  await enter(256);  // 1e255, as many characters as the program takes: clamped by the table
  assert.deepEqual(await valueOf(demo, name), [128]);
  // The program still answers the keys and draws.
  const lit = await demo.picture();
  await demo.page.focus('#canvas');
  await demo.press('KeyS');
  assert.equal(await demo.panelValue('terms.specular'), 'off');
  assert.ok(shareOfDifferingPixels(await demo.picture(), lit, 0) > 0.001, 'the highlights go');
  assert.deepEqual(demo.pageErrors, []);
  await demo.page.close();
});

test('the shading model\'s line shows the model and G cycles it, from the key or the line', async () => {
  const demo = await open();
  assert.equal(await demo.panelValue('view.shadingModel'), 'per pixel, reflection vector');
  await demo.clickPanel('G');
  assert.equal(await demo.panelValue('view.shadingModel'), 'per pixel, halfway vector');
  await demo.page.focus('#canvas');
  await demo.press('KeyG');
  assert.equal(await demo.panelValue('view.shadingModel'), 'per vertex, reflection vector');
  assert.match(await demo.outputText(), /Shading model: per vertex, reflection vector/);
  await demo.press('KeyG', { times: 2 });
  assert.equal(await demo.panelValue('view.shadingModel'), 'per pixel, reflection vector');
  expectLike(await demo.picture(), 'default-view');
  await demo.page.close();
});

test('the shading model chosen in the panel: the key panel follows, Reset all brings the start ' +
     'model back, and G steps on from it', async () => {
  const demo = await open();
  const list = `${line('view.shadingModel')} select`;
  const start = await demo.picture();
  await openLineOf(demo, 'view.shadingModel');
  assert.deepEqual(await demo.page.$$eval(`${list} option`, (os) => os.map((o) => [o.value, o.textContent])), [
    ['phong', 'per pixel, reflection vector'],
    ['blinn-phong', 'per pixel, halfway vector'],
    ['gouraud-phong', 'per vertex, reflection vector'],
    ['gouraud-blinn-phong', 'per vertex, halfway vector'],
  ]);
  await demo.page.select(list, 'gouraud-phong');
  assert.equal(await demo.panelValue('view.shadingModel'), 'per vertex, reflection vector');
  assert.ok(shareOfDifferingPixels(await demo.picture(), start, 0) > 0.01, 'the model draws');
  // G moves the list too, and Reset all both.
  await demo.clickPanel('G');
  assert.equal(await demo.page.$eval(list, (l) => l.value), 'gouraud-blinn-phong');
  await demo.page.click('#params button.reset-all');
  assert.equal(await demo.page.$eval(list, (l) => l.value), 'phong');
  assert.equal(await demo.panelValue('view.shadingModel'), 'per pixel, reflection vector');
  assert.equal(shareOfDifferingPixels(await demo.picture(), start, 0), 0);
  await demo.clickPanel('G');
  assert.equal(await demo.panelValue('view.shadingModel'), 'per pixel, halfway vector');
  assert.deepEqual(demo.problems(), []);
  await demo.page.close();
});

// The per-vertex programs are built when a model first needs them, from the blocks of the last
// rebuild: after an edit of the vertex shader that does not build, G cannot have that model.
// A rebuild that fails keeps the last good blocks as well as the programs, so that G still
// reaches the per-vertex models, which are built from the blocks. (A model that cannot be built
// at all is said in one line and the model stays: ShadingModelTest shows it on the desktop.)
test('after a rebuild that fails, G still reaches the per-vertex models', async () => {
  const demo = await open();
  const rebuilt = await demo.page.evaluate(() => {
    const glsl = window.phongGlslProgram;
    const texts = Object.fromEntries(glsl.files.map((f) => [f, glsl.shippedText(f)]));
    const gouraud = '#beginglsl vertexshader vertexShader_Gouraud\n';
    texts['Lumora.glsl'] = texts['Lumora.glsl'].replace(gouraud, `${gouraud}this is not GLSL;\n`);
    return glsl.rebuild(texts).result;
  });
  assert.equal(rebuilt, 'kept');
  await demo.page.focus('#canvas');
  await demo.press('KeyG');
  assert.equal(await demo.panelValue('view.shadingModel'), 'per pixel, halfway vector');
  const before = await demo.picture();
  await demo.press('KeyG');
  await demo.page.waitForFunction(
    () => document.querySelector('#panel output[data-parameter="view.shadingModel"]')?.textContent ===
          'per vertex, reflection vector', { timeout: 10000 });
  assert.equal(await demo.page.$eval(`${line('view.shadingModel')} select`, (l) => l.value), 'gouraud-phong');
  assert.notEqual(shareOfDifferingPixels(await demo.picture(), before, 0), 0);
  assert.doesNotMatch(await demo.messagesText(), /cannot be drawn/);
  await demo.page.close();
});
