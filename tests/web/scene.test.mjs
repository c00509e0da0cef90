// The scene in the browser: its pictures against the desktop's reference pictures, and every
// key of the table through the keyboard and through the panel's buttons.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { browserAndSiteForEachFile, DemoPage } from './demo-page.mjs';
import { shareOfDifferingPixels } from './png.mjs';
import { expectLike } from './reference-pictures.mjs';

const shared = browserAndSiteForEachFile();

describe('pictures like the desktop reference pictures', () => {
  // name: tests/app/reference/<name>.png; keys: pressed before the picture; codes: GLFW key
  // codes sent many times over, as the panel sends them (the keyboard would take a frame each).
  const cases = [
    { name: 'default-view', keys: [] },  // the first frames: nothing pressed
    { name: 'objects-hidden', keys: [['KeyQ']] },
    { name: 'wireframe', keys: [['KeyW']], wireframe: true },
    { name: 'light-0-off', keys: [['Digit1']] },
    { name: 'light-1-off', keys: [['Digit2']] },
    { name: 'light-2-off', keys: [['Digit3']] },
    { name: 'mesh-resolution-80', keys: [['KeyM', { shift: true }]], codes: [[77, 1, 75]] },
    { name: 'camera-moved', keys: [['ArrowRight'], ['ArrowUp'], ['Home']],
      codes: [[262, 0, 59], [265, 0, 29], [268, 0, 24]] },
  ];
  for (const { name, keys, codes = [], wireframe } of cases) {
    test(name, async () => {
      const demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
      for (const [key, options] of keys) await demo.press(key, options);
      for (const [code, mods, times] of codes) await demo.sendKey(code, { mods, times });
      expectLike(await demo.picture(), name, { wireframe });
      assert.deepEqual(demo.problems(), []);
      await demo.page.close();
    });
  }
});

describe('each key changes the picture, and pressing it again restores it', () => {
  // keys: what is pressed; undo: what restores; the entry and its values after keys and after undo.
  const cases = [
    { keys: [['KeyQ']], undo: [['KeyQ']], button: 'Q', parameter: 'view.hideObjects', values: ['hidden', 'shown'] },
    { keys: [['KeyW']], undo: [['KeyW']], button: 'W', parameter: 'view.wireframe', values: ['on', 'off'] },
    { keys: [['Digit1']], undo: [['Digit1']], button: '1', parameter: 'light1.on', values: ['off', 'on'] },
    { keys: [['Digit2']], undo: [['Digit2']], button: '2', parameter: 'light2.on', values: ['off', 'on'] },
    { keys: [['Digit3']], undo: [['Digit3']], button: '3', parameter: 'light3.on', values: ['off', 'on'] },
    { keys: [['Digit4']], undo: [['Digit4']], button: '4', parameter: 'light4.on', values: ['off', 'on'] },
    { keys: [['KeyE']], undo: [['KeyE']], button: 'E', parameter: 'terms.emissive', values: ['off', 'on'] },
    { keys: [['KeyA']], undo: [['KeyA']], button: 'A', parameter: 'terms.ambient', values: ['off', 'on'] },
    { keys: [['KeyD']], undo: [['KeyD']], button: 'D', parameter: 'terms.diffuse', values: ['off', 'on'] },
    { keys: [['KeyS']], undo: [['KeyS']], button: 'S', parameter: 'terms.specular', values: ['off', 'on'] },
    { keys: [['KeyV']], undo: [['KeyV']], button: 'V', parameter: 'view.localViewer', values: ['on', 'off'] },
    { keys: [['KeyM', { shift: true }]], undo: [['KeyM']], button: 'M', undoButton: 'm',
      parameter: 'view.meshResolution', values: ['5', '4'] },
    { keys: [['KeyM']], undo: [['KeyM', { shift: true }]], button: 'm', undoButton: 'M',
      parameter: 'view.meshResolution', values: ['3', '4'] },
    { keys: [['ArrowLeft']], undo: [['ArrowRight']], button: '\u2190', undoButton: '\u2192',
      parameter: 'camera.azimuth', values: ['-0.01', '0.00'] },
    { keys: [['ArrowDown']], undo: [['ArrowUp']], button: '\u2193', undoButton: '\u2191',
      parameter: 'camera.elevation', values: ['0.24', '0.25'] },
    { keys: [['Home']], undo: [['End']], button: 'Home', undoButton: 'End',
      parameter: 'camera.zoom', values: ['-0.2', '+0.0'] },
    { keys: [['End']], undo: [['Home']], button: 'End', undoButton: 'Home',
      parameter: 'camera.zoom', values: ['+0.2', '+0.0'] },
  ];
  // The same renderer draws the same state the same way: a change is any pixel, and restored
  // means equal but for the last bit of a camera angle that went there and back.
  const restoredShare = 0.0001;

  let demo;
  let start;
  before(async () => {
    demo = await DemoPage.open(shared.chromium.browser, shared.site.url);
    start = await demo.picture();
  });
  after(async () => demo?.page.close());

  for (const c of cases) {
    const name = c.keys.map(([key, options]) => (options?.shift ? 'Shift+' : '') + key).join(' ');
    test(`${name} (panel: ${c.parameter})`, async () => {
      for (const [key, options] of c.keys) await demo.press(key, options);
      const changed = await demo.picture();
      assert.ok(shareOfDifferingPixels(changed, start, 0) > 0, 'the key changes the picture');
      assert.equal(await demo.panelValue(c.parameter), c.values[0]);
      for (const [key, options] of c.undo) await demo.press(key, options);
      assert.ok(shareOfDifferingPixels(await demo.picture(), start, 1) <= restoredShare,
                'pressed again, the picture is as it was');
      assert.equal(await demo.panelValue(c.parameter), c.values[1]);

      // The panel's button of the key does the same, and so does its undo button.
      await demo.clickPanel(c.button);
      assert.equal(shareOfDifferingPixels(await demo.picture(), changed, 0), 0,
                   `the button ${c.button} draws what the key draws`);
      assert.equal(await demo.panelValue(c.parameter), c.values[0]);
      await demo.clickPanel(c.undoButton ?? c.button);
      assert.ok(shareOfDifferingPixels(await demo.picture(), start, 1) <= restoredShare);
      assert.equal(await demo.panelValue(c.parameter), c.values[1]);
    });
  }

  // Filled, the default view shows no face turned away: C shows in the wireframe.
  test('C in wireframe shows the edges of the faces turned away, and hides them again', async () => {
    await demo.press('KeyW');
    const culled = await demo.picture();
    await demo.press('KeyC');
    assert.equal(await demo.panelValue('view.culling'), 'off');
    const allEdges = await demo.picture();
    // The spheres' and the cylinder's far sides add their edges.
    assert.ok(shareOfDifferingPixels(allEdges, culled, 0) > 0.001);
    await demo.clickPanel('C');
    assert.equal(await demo.panelValue('view.culling'), 'on');
    assert.equal(shareOfDifferingPixels(await demo.picture(), culled, 0), 0);
    await demo.press('KeyW');
    assert.equal(shareOfDifferingPixels(await demo.picture(), start, 0), 0);
  });

  test('F, f and R change the animation, which the panel shows', async () => {
    await demo.press('KeyF', { shift: true });
    assert.equal(await demo.panelValue('animation.step'), '0.0141');
    await demo.clickPanel('f');
    assert.equal(await demo.panelValue('animation.step'), '0.0100');
    assert.equal(await demo.panelValue('animation.running'), 'stopped');  // ?clock= stops it
    await demo.press('KeyR');
    assert.equal(await demo.panelValue('animation.running'), 'running');
    const first = await demo.picture();
    await demo.frames();
    assert.ok(shareOfDifferingPixels(await demo.picture(), first, 0) > 0, 'the floor ripples');
    await demo.clickPanel('R');
    assert.equal(await demo.panelValue('animation.running'), 'stopped');
    const still = await demo.picture();
    assert.equal(shareOfDifferingPixels(await demo.picture(), still, 0), 0);
  });

  test('no console error or warning on the way', () => {
    assert.deepEqual(demo.problems(), []);
    assert.deepEqual(demo.pageErrors, []);
  });
});

test('the wireframe follows the camera and the meshes, as if switched on afterwards', async () => {
  // W first, then the camera moves and the meshes are rebuilt (M, Shift held): what was
  // worked out for the first view and the first meshes must not stay.
  const moved = [[262, 0, 60], [265, 0, 30], [268, 0, 25], [77, 1, 3]];
  const before = await DemoPage.open(shared.chromium.browser, shared.site.url);
  await before.press('KeyW');
  await before.picture();
  for (const [code, mods, times] of moved) await before.sendKey(code, { mods, times });
  const switchedOnBefore = await before.picture();
  await before.page.close();
  const after = await DemoPage.open(shared.chromium.browser, shared.site.url);
  for (const [code, mods, times] of moved) await after.sendKey(code, { mods, times });
  await after.press('KeyW');
  const switchedOnAfter = await after.picture();
  await after.page.close();
  assert.equal(shareOfDifferingPixels(switchedOnBefore, switchedOnAfter, 0), 0);
});

describe('held keys and buttons', () => {
  let demo;
  before(async () => {
    demo = await DemoPage.open(shared.chromium.browser, shared.site.url, { width: 400, height: 300 });
  });
  after(async () => demo?.page.close());

  // The camera's azimuth in steps of 0.01, one step a press of \u2192.
  const azimuthSteps = async () => Math.round(Number(await demo.panelValue('camera.azimuth')) * 100);
  const waitForSteps = (steps) => demo.page.waitForFunction(
    (n) => Math.round(Number(document.querySelector('#panel output[data-parameter="camera.azimuth"]').textContent) * 100) >= n,
    { timeout: 30000 }, steps);
  // Held for `ms`, a button has pressed once, once more at 400 ms, and every 33 ms after that.
  const pressesFor = (ms) => (ms < 400 ? 1 : 2 + Math.floor((ms - 400) / 33));

  test('a key held on the keyboard repeats, and the panel follows during the hold', async () => {
    await demo.page.focus('#canvas');
    const start = await azimuthSteps();
    for (let i = 0; i < 10; ++i) await demo.page.keyboard.down('ArrowRight');  // 9 of them repeats
    assert.equal(await azimuthSteps() - start, 10, 'the panel, with the key still down');
    await demo.page.keyboard.up('ArrowRight');
  });

  test('a panel button held down repeats its key at its rate, however slow the frames', async () => {
    // Each frame made to take 150 ms: timers run only between frames, about six times a second.
    await demo.page.evaluate(() => {
      window.heldTimes = {};
      for (const type of ['pointerdown', 'pointerup']) {
        window.addEventListener(type, (e) => { heldTimes[type] = e.timeStamp; heldTimes[`${type}Handled`] = performance.now(); }, true);
      }
      Module.preMainLoop = () => { for (const end = performance.now() + 150; performance.now() < end;); };
    });
    const start = await azimuthSteps();
    const button = await demo.holdPanel('\u2192');
    await waitForSteps(start + 20);
    await button.release();
    const times = await demo.page.evaluate(() => { delete Module.preMainLoop; return heldTimes; });
    const held = times.pointerup - times.pointerdown;
    const late = times.pointerupHandled - times.pointerup;  // the release, seen that late
    const presses = await azimuthSteps() - start;
    assert.ok(presses >= pressesFor(held) && presses <= pressesFor(held + late) + 1,
              `held ${held.toFixed(0)} ms (seen ${late.toFixed(0)} ms late): ${presses} presses`);
  });

  describe('a held button stops', () => {
    // How the hold ends: the pointer moved off the button (and released there, or not yet), or
    // the browser took the touch over.
    const cases = [
      { name: 'released over the canvas', touch: false, moveOff: true, release: {} },
      { name: 'moved off the button, still down', touch: false, moveOff: true, release: null },
      { name: 'a finger slid off the button and lifted', touch: true, moveOff: true, release: {} },
      { name: 'a touch cancelled by the browser', touch: true, moveOff: false, release: { cancel: true } },
    ];
    for (const { name, touch, moveOff, release } of cases) {
      test(name, async () => {
        const start = await azimuthSteps();
        const button = await demo.holdPanel('\u2192', { touch });
        await waitForSteps(start + 3);  // repeating
        const canvas = await demo.page.$eval('#canvas', (e) => e.getBoundingClientRect().toJSON());
        if (moveOff) await button.moveTo(canvas.x + canvas.width / 2, canvas.y + canvas.height / 2);
        if (release) await button.release(release);
        const stopped = await azimuthSteps();
        // Twenty repeat intervals and five frames later, not one press more.
        await demo.page.evaluate(() => new Promise((resolve) => {
          let frames = 0;
          const until = performance.now() + 20 * 33;
          const frame = () => (++frames >= 5 && performance.now() >= until ? resolve() : requestAnimationFrame(frame));
          requestAnimationFrame(frame);
        }));
        assert.equal(await azimuthSteps(), stopped);
        if (!release) await button.release();
      });
    }
  });
});
