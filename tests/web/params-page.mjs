// params-page.mjs: the page's parameter panel (web/page-params.js) as the tests use it: its
// lines, a value typed into a field, a slider moved by mouse, finger or keys, and the values
// the program holds, read back from its table.

export const line = (name) => `#params .param[data-name="${name}"]`;

// The program's table (PhongWebParameterTable) and its current values (PhongWebParameterValues).
export async function table(demo) {
  return demo.page.evaluate(() => JSON.parse(Module.ccall('PhongWebParameterTable', 'string', [], [])));
}
export async function values(demo) {
  return demo.page.evaluate(() => JSON.parse(Module.ccall('PhongWebParameterValues', 'string', [], [])));
}
// The current value of the entry `name`, as its components.
export async function valueOf(demo, name) {
  const [{ parameters }, { values: current }] = [await table(demo), await values(demo)];
  return current[parameters.findIndex((p) => p.name === name)];
}

// Opens the folded group that holds `name`, by a click on its heading, and scrolls to the line.
export async function openLineOf(demo, name) {
  const open = await demo.page.$eval(line(name), (e) => e.closest('details').open);
  if (!open) {
    await demo.page.$eval(line(name), (e) => e.closest('details').querySelector('summary').scrollIntoView());
    const summary = await demo.page.evaluateHandle(
      (s) => document.querySelector(s).closest('details').querySelector('summary'), line(name));
    await summary.click();
  }
  await demo.page.$eval(line(name), (e) => e.scrollIntoView({ block: 'center' }));
}

// Types `text` into the field of `name` in place of what it shows, and presses Enter.
export async function typeInto(demo, name, text) {
  await openLineOf(demo, name);
  const field = `${line(name)} input.value`;
  await demo.page.click(field);
  await demo.page.keyboard.press('End');
  await demo.page.keyboard.down('Shift');
  await demo.page.keyboard.press('Home');
  await demo.page.keyboard.up('Shift');
  await demo.page.keyboard.press('Backspace');
  await demo.page.keyboard.type(text);
  await demo.page.keyboard.press('Enter');
}

export async function fieldText(demo, name) {
  return demo.page.$eval(`${line(name)} input.value`, (e) => e.value);
}

export async function noteOf(demo, name) {
  return demo.page.$eval(`${line(name)} .note`, (e) => (e.hidden ? '' : e.textContent));
}

// Moves slider `component` of `name` from its thumb to `fraction` of its track (0 left, 1
// right, beyond 1 past the end), by `way`: 'mouse', 'touch' (a finger, through the DevTools
// protocol) or 'keys' (the slider focused, then `keys` pressed).
export async function moveSlider(demo, name, { way, fraction = 1, component = 0, keys = [] }) {
  await openLineOf(demo, name);
  const selector = `${line(name)} .slider:nth-of-type(${component + 1})`;
  if (way === 'keys') {
    await demo.page.focus(selector);
    for (const key of keys) await demo.page.keyboard.press(key);
    return;
  }
  const { x, y, width, height, at } = await demo.page.$eval(selector, (s) => {
    const r = s.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height,
             at: (s.value - s.min) / (s.max - s.min) };
  });
  const thumb = 8;  // the thumb's half width: the track's ends are that far in
  const along = (f) => x + thumb + f * (width - 2 * thumb);
  const from = { x: along(at), y: y + height / 2 };
  const to = { x: along(fraction), y: from.y };
  const steps = 8;
  if (way === 'mouse') {
    await demo.page.mouse.move(from.x, from.y);
    await demo.page.mouse.down();
    await demo.page.mouse.move(to.x, to.y, { steps });
    await demo.page.mouse.up();
  } else {
    const client = await demo.page.createCDPSession();
    const touch = (type, p) => client.send('Input.dispatchTouchEvent',
                                           { type, touchPoints: p ? [{ x: p.x, y: p.y }] : [] });
    await touch('touchStart', from);
    for (let i = 1; i <= steps; ++i) {
      await touch('touchMove', { x: from.x + ((to.x - from.x) * i) / steps, y: from.y });
    }
    await touch('touchEnd', null);
    await client.detach();
  }
}
