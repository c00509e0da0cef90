// The page's exercises: one opened shows its task, puts its start in the GLSL editor and takes
// its first view; Check fails the start, gives no verdict to a text that does not build, and
// passes the reference; a failed check lays its differences over the picture and puts the
// probe on the worst pixel; a reload keeps the work and the done mark, and without storage the
// mark holds for the visit. A link opens an exercise; the lesson links each shipped one.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, readdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { build, DemoPage, launchBrowser, packageVariant, repoRoot, serveSite } from './demo-page.mjs';
import { Editor } from './editor-page.mjs';
import { readingWhen } from './probe-page.mjs';

const files = ['Lumora.glsl', 'MyShadersDemo.glsl'];
const shipped = Object.fromEntries(await Promise.all(files.map(async (file) =>
  [file, await readFile(path.join(build.packageDir, file), 'utf8')])));

// An exercise of the test's own, in a data package like the built one: its start halves the
// diffuse term, which the demo's own files (it has no reference.glsl) write whole. Its first
// view has the diffuse term alone; its second is the start view.
const fixtureId = '01-half-diffuse';
const diffuseLine = 'colour += att * max(nDotL, 0.0) * Lights[k].DiffuseColor * diffuse;';
const firstView = 'terms.emissive=off&terms.ambient=off&terms.specular=off';
const exerciseToml = `title = "The diffuse term, whole"
task = "Give calcPhongLighting its whole diffuse term again."
hints = ["n.l, never below 0, times the light's diffuse colour and the material's."]

[tolerance]
largestChannelDifference = 2
shareOfPixels = 0.001

[[view]]
name = "Diffuse alone"
link = "${firstView}"

[[view]]
name = "Everything on"
link = ""
`;

// The calcPhongLighting block of `lumora`, with its diffuse term halved.
function halvedDiffuseBlock(lumora) {
  const block = /^#beginglsl codeblock calcPhongLighting$[\s\S]*?^#endglsl$/m.exec(lumora);
  assert.ok(block && block[0].includes(diffuseLine), 'no calcPhongLighting block with the diffuse line');
  return `${block[0].replace(diffuseLine, diffuseLine.replace('att *', '0.5 * att *'))}\n`;
}

const shared = {};
before(async () => {
  shared.fixture = await packageVariant(async (folder) => {
    const exercise = path.join(folder, 'exercises', fixtureId);
    await mkdir(exercise, { recursive: true });
    await writeFile(path.join(exercise, 'exercise.toml'), exerciseToml);
    await writeFile(path.join(exercise, 'start.glsl'), halvedDiffuseBlock(shipped['Lumora.glsl']));
  });
  shared.site = await serveSite([shared.fixture.overlay]);
  shared.chromium = await launchBrowser();
});
after(async () => {
  await shared.chromium?.close();
  await shared.site?.close();
  await shared.fixture?.remove();
});

// The page with the test's exercise opened from its list, and its editor.
async function openExercise(browser) {
  const demo = await DemoPage.open(browser, shared.site.url);
  await demo.page.evaluate(() => {  // the work and marks of the test before
    try {
      localStorage.clear();
    } catch {
      // no storage: nothing is kept from one test to the next
    }
  });
  await demo.page.click(`#exercise-list button[data-id="${fixtureId}"]`);
  const editor = await Editor.opened(demo);
  const exercise = await demo.page.evaluate((name) =>
    JSON.parse(Module.ccall('PhongWebExercise', 'string', ['string'], [name])), fixtureId);
  return { demo, editor, id: fixtureId, exercise };
}

// Clicks Check and waits for its verdict: 'pass', 'fail' or 'not built'.
async function check(demo) {
  await demo.page.$eval('#exercise', (e) => delete e.dataset.verdict);
  await demo.page.click('#exercise-check');
  await demo.page.waitForFunction(() => document.getElementById('exercise').dataset.verdict,
                                  { timeout: 60000 });
  return demo.page.$eval('#exercise', (e) => e.dataset.verdict);
}

const verdictRows = (demo) => demo.page.$$eval('#exercise-verdicts tr', (rows) =>
  rows.map((r) => [...r.cells].map((c) => c.textContent)));

async function pasteAll(editor, texts) {
  for (const file of files) {
    await editor.showFile(file);
    await editor.paste(texts[file]);
  }
}

const doneMark = (demo, id) => demo.page.$eval(`#exercise-list button[data-id="${id}"]`,
                                                (b) => b.closest('li').dataset.done);

test('an exercise opens at its start and first view; the start fails, a broken text gets no verdict, the reference passes', async () => {
  const { demo, editor, id, exercise } = await openExercise(shared.chromium.browser);
  assert.equal(await demo.page.$eval('#exercise-title', (e) => e.textContent), exercise.title);
  assert.ok((await demo.page.$eval('#exercise-task', (e) => e.textContent)).length > 0);
  for (const file of files) assert.equal(await editor.text(file), exercise.files[file], file);
  assert.ok(files.some((file) => exercise.files[file] !== shipped[file]), 'the start is the demo\'s own');
  // The first view: each of its pairs is in the state, and the address names the exercise.
  await demo.page.waitForFunction((name) => location.hash.includes(`exercise=${name}`),
                                  { timeout: 10000 }, id);
  const state = (await demo.page.evaluate(() => Module.ccall('PhongWebLinkState', 'string', [], []))).split('&');
  assert.equal(exercise.views[0], firstView);
  for (const pair of firstView.split('&')) assert.ok(state.includes(pair), `${pair} in ${state}`);

  assert.equal(await check(demo), 'fail');
  const failed = await verdictRows(demo);
  assert.equal(failed.length, exercise.views.length);
  assert.ok(failed.some((row) => row[1] === 'fail'), JSON.stringify(failed));
  assert.equal(await doneMark(demo, id), 'false');

  await editor.showFile('Lumora.glsl');
  await editor.paste(shipped['Lumora.glsl'].replace(diffuseLine, 'colour += this is not GLSL;'));
  assert.equal(await check(demo), 'not built');
  assert.deepEqual(await verdictRows(demo), []);
  assert.ok((await editor.problems()).some((p) => p.startsWith('Lumora.glsl:')), 'no mark at a line');

  await pasteAll(editor, shipped);
  assert.equal(await check(demo), 'pass');
  const passed = await verdictRows(demo);
  assert.equal(passed.length, exercise.views.length);
  assert.ok(passed.every((row) => row[1] === 'pass'), JSON.stringify(passed));
  assert.equal(await doneMark(demo, id), 'true');
  assert.deepEqual(demo.pageErrors, []);
  await demo.page.close();
});

test('a failed check lays its differences over the picture and puts the probe on the worst pixel', async () => {
  const { demo, id } = await openExercise(shared.chromium.browser);
  assert.equal(await check(demo), 'fail');
  const verdict = await demo.page.evaluate((name) => {
    const folder = '/exercise-check';
    return JSON.parse(Module.ccall('PhongWebCheckExercise', 'string', ['string', 'string', 'number', 'number'],
                                   [name, folder, canvas.width, canvas.height]));
  }, id);
  const worst = verdict.views.reduce((w, v) => (v.largest > w.largest ? v : w));
  // The overlay and the picture shown through it: red where the check found the worst pixel,
  // the picture alone once the overlay is switched off.
  const shownAt = async ({ x, y }) => {
    const picture = await demo.picture();
    const at = ((picture.height - 1 - y) * picture.width + x) * 4;
    return [...picture.rgba.slice(at, at + 3)];
  };
  const over = await shownAt(worst.worst);
  assert.ok(over[0] > 200 && over[1] < 60 && over[2] < 60, `shown with the overlay: ${over}`);
  // Another view takes the overlay away; back at the view checked, it is there again.
  await demo.page.focus('#canvas');
  await demo.press('KeyW');
  await demo.page.waitForSelector('#exercise-difference', { hidden: true });
  await demo.press('KeyW');
  await demo.page.waitForSelector('#exercise-difference', { visible: true });
  await demo.page.click('#exercise-overlay');
  await demo.page.waitForSelector('#exercise-difference', { hidden: true });
  const under = await shownAt(worst.worst);
  assert.notDeepEqual(under, over);

  // The probe reads the student's programs in the worst view, at its worst pixel.
  const r = await readingWhen(demo, (x) => x.taken && x.x === worst.worst.x && x.y === worst.worst.y);
  for (let c = 0; c < 3; ++c) {
    assert.ok(Math.abs(r.drawn[c] - worst.student[c] * 255) <= 2, `channel ${c}: ${r.drawn} against ${worst.student}`);
    assert.ok(Math.abs(under[c] - worst.student[c] * 255) <= 2, `shown ${under} against ${worst.student}`);
  }
  const status = await demo.page.$eval('#exercise-status', (e) => e.textContent);
  assert.ok(status.includes(`the reference ${worst.reference.map((c) => c.toFixed(3)).join(' ')}`), status);
  assert.deepEqual(demo.pageErrors, []);

  // A reload (as after a text that hung the tab) opens the exercise again at the same view,
  // and draws the demo's own programs until the student asks: the reference's colour there.
  await demo.page.waitForFunction((name) => location.hash.includes(`exercise=${name}`),
                                  { timeout: 10000 }, id);
  await demo.page.reload({ waitUntil: 'load' });
  await demo.waitForState('running', 30000);
  await Editor.opened(demo);
  const reloaded = await shownAt(worst.worst);
  for (let c = 0; c < 3; ++c) {
    assert.ok(Math.abs(reloaded[c] - worst.reference[c] * 255) <= 2, `shown ${reloaded} against ${worst.reference}`);
  }
  await demo.page.close();
});

test('a reload keeps the work and the done mark; without storage the mark holds for the visit', async () => {
  const { demo, editor, id } = await openExercise(shared.chromium.browser);
  await pasteAll(editor, shipped);
  assert.equal(await check(demo), 'pass');
  await demo.page.waitForFunction((name) => location.hash.includes(`exercise=${name}`),
                                  { timeout: 10000 }, id);
  await demo.page.reload({ waitUntil: 'load' });
  await demo.waitForState('running', 30000);
  const again = await Editor.opened(demo);
  for (const file of files) assert.equal(await again.text(file), shipped[file], file);
  assert.equal(await doneMark(demo, id), 'true');
  assert.equal(await demo.page.$eval('#exercise-title', (e) => e.textContent.length > 0), true);
  await demo.page.close();

  const blocked = await launchBrowser({ blockSiteData: true });
  try {
    const opened = await openExercise(blocked.browser);
    await pasteAll(opened.editor, shipped);
    assert.equal(await check(opened.demo), 'pass');
    assert.equal(await doneMark(opened.demo, opened.id), 'true');
    assert.deepEqual(opened.demo.pageErrors, []);
  } finally {
    await blocked.close();
  }
});

// A link's glsl= value for `texts` ({ file name: text }), as "Copy link" writes it.
const glslPair = (texts) => gzipSync(JSON.stringify(Object.entries(texts))).toString('base64url');
const carried = shipped['Lumora.glsl'].replace(diffuseLine, diffuseLine.replace('att *', '0.25 * att *'));

test('a link opens its exercise, alone at its first view, at the link\'s view or with its GLSL edit; one naming no exercise is refused whole', async () => {
  const cases = [
    { fragment: `exercise=${fixtureId}`, opened: true, pairs: firstView.split('&') },
    { fragment: `light2.on=off&exercise=${fixtureId}`, opened: true, pairs: ['light2.on=off'],
      absent: ['terms.ambient=off'] },
    { fragment: `exercise=${fixtureId}&glsl=${glslPair({ 'Lumora.glsl': carried })}`, opened: true,
      pairs: [], editor: carried },
    { fragment: 'light2.on=off&exercise=99-none', opened: false, absent: ['light2.on=off'],
      message: 'The address\'s view was not used, because exercise=99-none is not an exercise of ' +
               'this page; the demo starts as usual.\n' },
  ];
  for (const c of cases) {
    const demo = await DemoPage.open(shared.chromium.browser, shared.site.url, { query: `?clock=0.01#${c.fragment}` });
    assert.equal(await demo.page.$eval('#exercise', (e) => !e.hidden), c.opened, c.fragment);
    const state = (await demo.page.evaluate(() => Module.ccall('PhongWebLinkState', 'string', [], []))).split('&');
    for (const pair of c.pairs ?? []) assert.ok(state.includes(pair), `${c.fragment}: ${pair} in ${state}`);
    for (const pair of c.absent ?? []) assert.ok(!state.includes(pair), `${c.fragment}: no ${pair} in ${state}`);
    if (c.message) assert.equal(await demo.messagesText(), c.message);
    if (c.editor) {  // the link's edit, over the exercise's start
      const editor = await Editor.opened(demo);
      await editor.status(/link's edits/);
      assert.equal(await editor.text('Lumora.glsl'), c.editor);
    }
    await demo.page.close();
  }
});

test('the lesson links every shipped exercise, and each link opens it', async () => {
  const shippedIds = (await readdir(path.join(repoRoot, 'exercises'), { withFileTypes: true }))
    .filter((entry) => entry.isDirectory()).map((entry) => entry.name).sort();
  const page = await shared.chromium.browser.newPage();
  await page.goto(`${shared.site.url}lesson.html`, { waitUntil: 'load' });
  const links = await page.$$eval('main a[href*="#exercise="]', (as) => as.map((a) => a.href));
  await page.close();
  const ids = links.map((href) => new URL(href).hash.slice('#exercise='.length));
  assert.deepEqual([...ids].sort(), shippedIds);
  for (const [k, href] of links.entries()) {
    const demo = await DemoPage.open(shared.chromium.browser, href, { query: '' });
    const exercise = await demo.page.evaluate((name) =>
      JSON.parse(Module.ccall('PhongWebExercise', 'string', ['string'], [name])), ids[k]);
    assert.equal(exercise.problem, undefined, ids[k]);
    assert.equal(await demo.page.$eval('#exercise-title', (e) => e.textContent), exercise.title);
    assert.deepEqual(demo.problems(), [], ids[k]);
    await demo.page.close();
  }
});
