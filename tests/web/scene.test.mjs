// The scene in the browser: its pictures against the desktop's reference pictures, and every
// key of the table through the keyboard and through the panel's buttons.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { browserAndSiteForEachFile, DemoPage, expectLike } from './demo-page.mjs';
import { shareOfDifferingPixels } from './png.mjs';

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
  // keys: what is pressed; undo: what restores; state and its values after keys and after undo.
  const cases = [
    { keys: [['KeyQ']], undo: [['KeyQ']], button: 'Q', state: 'hideObjects', values: ['hidden', 'shown'] },
    { keys: [['KeyW']], undo: [['KeyW']], button: 'W', state: 'wireframe', values: ['on', 'off'] },
    { keys: [['Digit1']], undo: [['Digit1']], button: '1', state: 'light1', values: ['off', 'on'] },
    { keys: [['Digit2']], undo: [['Digit2']], button: '2', state: 'light2', values: ['off', 'on'] },
    { keys: [['Digit3']], undo: [['Digit3']], button: '3', state: 'light3', values: ['off', 'on'] },
    { keys: [['Digit4']], undo: [['Digit4']], button: '4', state: 'light4', values: ['off', 'on'] },
    { keys: [['KeyE']], undo: [['KeyE']], button: 'E', state: 'emissive', values: ['off', 'on'] },
    { keys: [['KeyA']], undo: [['KeyA']], button: 'A', state: 'ambient', values: ['off', 'on'] },
    { keys: [['KeyD']], undo: [['KeyD']], button: 'D', state: 'diffuse', values: ['off', 'on'] },
    { keys: [['KeyS']], undo: [['KeyS']], button: 'S', state: 'specular', values: ['off', 'on'] },
    { keys: [['KeyV']], undo: [['KeyV']], button: 'V', state: 'localViewer', values: ['on', 'off'] },
    { keys: [['KeyM', { shift: true }]], undo: [['KeyM']], button: 'M', undoButton: 'm',
      state: 'meshResolution', values: ['5', '4'] },
    { keys: [['KeyM']], undo: [['KeyM', { shift: true }]], button: 'm', undoButton: 'M',
      state: 'meshResolution', values: ['3', '4'] },
    { keys: [['ArrowLeft']], undo: [['ArrowRight']], button: '\u2190', undoButton: '\u2192',
      state: 'cameraAzimuth', values: ['-0.01', '0.00'] },
    { keys: [['ArrowDown']], undo: [['ArrowUp']], button: '\u2193', undoButton: '\u2191',
      state: 'cameraElevation', values: ['0.24', '0.25'] },
    { keys: [['Home']], undo: [['End']], button: 'Home', undoButton: 'End',
      state: 'cameraZoom', values: ['-0.2', '+0.0'] },
    { keys: [['End']], undo: [['Home']], button: 'End', undoButton: 'Home',
      state: 'cameraZoom', values: ['+0.2', '+0.0'] },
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
    test(`${name} (panel: ${c.state})`, async () => {
      for (const [key, options] of c.keys) await demo.press(key, options);
      const changed = await demo.picture();
      assert.ok(shareOfDifferingPixels(changed, start, 0) > 0, 'the key changes the picture');
      assert.equal(await demo.panelValue(c.state), c.values[0]);
      for (const [key, options] of c.undo) await demo.press(key, options);
      assert.ok(shareOfDifferingPixels(await demo.picture(), start, 1) <= restoredShare,
                'pressed again, the picture is as it was');
      assert.equal(await demo.panelValue(c.state), c.values[1]);

      // The panel's button of the key does the same, and so does its undo button.
      await demo.clickPanel(c.button);
      assert.equal(shareOfDifferingPixels(await demo.picture(), changed, 0), 0,
                   `the button ${c.button} draws what the key draws`);
      assert.equal(await demo.panelValue(c.state), c.values[0]);
      await demo.clickPanel(c.undoButton ?? c.button);
      assert.ok(shareOfDifferingPixels(await demo.picture(), start, 1) <= restoredShare);
      assert.equal(await demo.panelValue(c.state), c.values[1]);
    });
  }

  // Filled, the default view shows no face turned away: C shows in the wireframe.
  test('C in wireframe shows the edges of the faces turned away, and hides them again', async () => {
    await demo.press('KeyW');
    const culled = await demo.picture();
    await demo.press('KeyC');
    assert.equal(await demo.panelValue('cullBackFaces'), 'off');
    const allEdges = await demo.picture();
    // The spheres' and the cylinder's far sides add their edges.
    assert.ok(shareOfDifferingPixels(allEdges, culled, 0) > 0.001);
    await demo.clickPanel('C');
    assert.equal(await demo.panelValue('cullBackFaces'), 'on');
    assert.equal(shareOfDifferingPixels(await demo.picture(), culled, 0), 0);
    await demo.press('KeyW');
    assert.equal(shareOfDifferingPixels(await demo.picture(), start, 0), 0);
  });

  test('F, f and R change the animation, which the panel shows', async () => {
    await demo.press('KeyF', { shift: true });
    assert.equal(await demo.panelValue('animationStep'), '0.0141');
    await demo.clickPanel('f');
    assert.equal(await demo.panelValue('animationStep'), '0.0100');
    assert.equal(await demo.panelValue('runAnimation'), 'stopped');  // ?clock= stops it
    await demo.press('KeyR');
    assert.equal(await demo.panelValue('runAnimation'), 'running');
    const first = await demo.picture();
    await demo.frames();
    assert.ok(shareOfDifferingPixels(await demo.picture(), first, 0) > 0, 'the floor ripples');
    await demo.clickPanel('R');
    assert.equal(await demo.panelValue('runAnimation'), 'stopped');
    const still = await demo.picture();
    assert.equal(shareOfDifferingPixels(await demo.picture(), still, 0), 0);
  });

  test('a panel button held down repeats its key', async () => {
    const button = await demo.page.$('#panel button[data-key="\u2192"]');
    const box = await button.boundingBox();
    await demo.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await demo.page.mouse.down();
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await demo.page.mouse.up();
    const azimuth = Number(await demo.panelValue('cameraAzimuth'));
    assert.ok(azimuth >= 0.05, `held for 1 s, the camera turned to ${azimuth}`);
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
