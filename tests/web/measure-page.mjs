// measure-page.mjs: the browser figures of scripts/bench-web.sh. Prints one JSON object.
//
// Three pages, measured in one run on one browser: the demo's; the same build with its
// per-draw stand-ins bypassed (build-web/bypassed-site/ served over the site); and its floor,
// the minimal WebGL 2 page of web/floor/ (one clear per frame). The three stay open in their
// tabs and take turns: each turn runs one page's frames while the others' loops are stopped.
//
// Every page gets the same hooks before its scripts run: Emscripten calls Module.preMainLoop
// and Module.postMainLoop around every frame. A frame is seen two ways:
// - as the user sees it: frames a second over a few seconds, the animation running, with
//   nothing added to the frames;
// - synchronised: after the frame function the hook reads one pixel of the canvas, which
//   waits until the GPU process has drawn everything asked for (gl.finish does not wait for
//   it in Chromium), so the frame time is the frame function plus its drawing. It also
//   keeps the frame function's own time, up to the read.
// The first frame is always synchronised: the first frame's end is when the first picture
// has been drawn, counted from the start of the navigation.
//
// A CPU profile of the renderer's main thread (the DevTools protocol's Profiler) over
// synchronised frames of the demo tells where the frame function's time goes.
//
// The probe's and the split view's cost: the demo's synchronised frames with the probe on (P)
// and with the split view on (X), beside its plain frames, in short bursts of each in turn;
// besides the frame time, the interval from one frame's end to the next, which holds what the
// page does between frames too (the probe's section reads the probe at every frame shown).
//
// The page's memory: each page alone in the browser, after its frames have run, a garbage
// collection and then the JavaScript heap (the protocol's Runtime.getHeapUsage) and the size
// of the program's wasm memory (its WebAssembly.Memory, caught when the module is instantiated).
import { DemoPage, build, launchBrowser, serveSite } from './demo-page.mjs';
import { startServer } from '../../web/serve.mjs';

const setting = (name, fallback) => Number(process.env[name] ?? fallback);
const loads = setting('PHONG_BENCH_LOADS', 7);            // first frames of each page
const rounds = setting('PHONG_BENCH_ROUNDS', 6);          // turns of each page
const freeSeconds = setting('PHONG_BENCH_SECONDS', 2);    // frames as the user sees them, a turn
const syncFrames = setting('PHONG_BENCH_FRAMES', 15);     // synchronised frames, a turn
const profileSeconds = setting('PHONG_BENCH_PROFILE_SECONDS', 3);
const samplingUs = 200;  // the profile's interval between samples
const pairBursts = setting('PHONG_BENCH_PAIRS', 30);   // demo and bypassed, one burst each
const burstFrames = 5;    // synchronised frames in a burst
const settleFrames = 5;  // after a load, a key or a change of mode
const resolutions = [4, 80];  // the start resolution and the largest (Controls.cpp)
const keyM = 77;
const keyP = 80;  // the probe on and off
const keyX = 88;  // the split view on and off
const shiftMod = 1;
const sideBursts = setting('PHONG_BENCH_SIDE_BURSTS', 20);  // plain, probe and split, one burst each
const memoryFrames = 60;  // frames run before the memory is read

// Keeps the WebAssembly.Memory of the module the page instantiates, exported or imported, as
// window.phongWasmMemory: the program's memory, whose size is the page's wasm heap.
function watchWasmMemory() {
  const keep = (result, imports) => {
    const instance = result.instance ?? result;
    const exported = Object.values(instance.exports ?? {}).find((v) => v instanceof WebAssembly.Memory);
    const imported = Object.values(imports?.env ?? {}).find((v) => v instanceof WebAssembly.Memory);
    window.phongWasmMemory = exported ?? imported ?? window.phongWasmMemory ?? null;
    return result;
  };
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const original = WebAssembly[name];
    WebAssembly[name] = (source, imports) => original.call(WebAssembly, source, imports)
      .then((result) => keep(result, imports));
  }
}

function timeFrames() {
  let module;
  let start = 0;
  const pixel = new Uint8Array(4);
  window.phongFrames = { sync: false, cpuMs: [], frameMs: [], ends: [] };
  window.phongFirstFrameEnd = null;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set(value) {
      module = value;
      module.preMainLoop = () => { start = performance.now(); };
      module.postMainLoop = () => {
        const frames = window.phongFrames;
        const ctx = module.ctx;
        const drawn = performance.now();
        if (frames.sync || window.phongFirstFrameEnd === null) {
          ctx.readPixels(0, 0, 1, 1, ctx.RGBA, ctx.UNSIGNED_BYTE, pixel);
        }
        const end = performance.now();
        if (window.phongFirstFrameEnd === null) window.phongFirstFrameEnd = end;
        frames.cpuMs.push(drawn - start);
        frames.frameMs.push(end - start);
        frames.ends.push(end);
      };
    },
  });
}

const figures = (turns) => Object.fromEntries(['fps', 'frameMs', 'cpuMs', 'waitMs'].map(
  (k) => [k, median(turns.map((t) => t[k]))]));

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// Both wait for the first frame drawn: before it, the program's frame loop may not exist yet,
// and Emscripten's pause and resume of it would fail.
// With `scripts`, the path of every script the page loads is added to it.
async function openPage(browser, url, { demo, scripts }) {
  let opened;
  if (demo) {
    opened = await DemoPage.open(browser, url, {
      query: '',
      beforeLoad: (p) => {
        if (scripts) {
          p.on('response', (r) => {
            if (r.request().resourceType() === 'script') scripts.add(new URL(r.url()).pathname);
          });
        }
        return Promise.all([p.evaluateOnNewDocument(timeFrames), p.evaluateOnNewDocument(watchWasmMemory)]);
      } });
  } else {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    await page.evaluateOnNewDocument(timeFrames);
    await page.evaluateOnNewDocument(watchWasmMemory);
    await page.goto(url);
    opened = { page };
  }
  await opened.page.bringToFront();  // the browser gives frames to the tab in front only
  await opened.page.waitForFunction(() => window.phongFirstFrameEnd !== null, { timeout: 120000 });
  return opened;
}

// Starts a new series of frames, synchronised or not, once `settle` frames have passed.
async function newSeries(page, sync, settle = settleFrames) {
  await page.evaluate((s) => {
    Object.assign(window.phongFrames, { sync: s, cpuMs: [], frameMs: [], ends: [] });
  }, sync);
  await page.waitForFunction((n) => window.phongFrames.ends.length >= n, { timeout: 120000 },
                             settle);
  await page.evaluate(() => {
    Object.assign(window.phongFrames, { cpuMs: [], frameMs: [], ends: [] });
  });
}

// Frames a second as the user sees them, then the synchronised frame time and the frame
// function's own time (medians).
async function measureFrames(page) {
  await newSeries(page, false);
  await page.waitForFunction((ms) => {
    const { ends } = window.phongFrames;
    return ends.length > 1 && ends[ends.length - 1] - ends[0] >= ms;
  }, { timeout: 120000, polling: 100 }, freeSeconds * 1000);
  const free = await page.evaluate(() => window.phongFrames.ends);
  const fps = (free.length - 1) / ((free[free.length - 1] - free[0]) / 1000);
  await newSeries(page, true);
  await page.waitForFunction((n) => window.phongFrames.ends.length >= n,
                             { timeout: 300000, polling: 100 }, syncFrames);
  const synced = await page.evaluate(() => window.phongFrames);
  return { fps, frameMs: median(synced.frameMs), cpuMs: median(synced.cpuMs),
           waitMs: median(synced.frameMs.map((t, i) => t - synced.cpuMs[i])) };
}

// The demo's synchronised frames beside the bypassed build's, in short bursts of each in
// turn, so that the two see the machine's load alike: the ratio of the medians of all their
// frames, of the frame time and of the frame function's own time, and the range of the
// bursts' own ratios of the frame time.
async function pairedFrames(demo, bypassed) {
  const ratios = { frameMs: [], cpuMs: [] };
  const all = { demo: { frameMs: [], cpuMs: [] }, bypassed: { frameMs: [], cpuMs: [] } };
  for (let i = 0; i < pairBursts; ++i) {
    const burst = {};
    for (const [which, page] of i % 2 ? [['bypassed', bypassed], ['demo', demo]]
                                      : [['demo', demo], ['bypassed', bypassed]]) {
      await run(page, true);
      await newSeries(page, true, 1);
      await page.waitForFunction((n) => window.phongFrames.ends.length >= n,
                                 { timeout: 120000, polling: 50 }, burstFrames);
      burst[which] = await page.evaluate(() => window.phongFrames);
      await run(page, false);
    }
    for (const k of Object.keys(ratios)) {
      ratios[k].push(median(burst.demo[k]) / median(burst.bypassed[k]));
      for (const which of ['demo', 'bypassed']) all[which][k].push(...burst[which][k]);
    }
  }
  const ratio = (k) => median(all.demo[k]) / median(all.bypassed[k]);
  const medians = (which) => ({ frameMs: median(all[which].frameMs), cpuMs: median(all[which].cpuMs) });
  return { pairedDemo: medians('demo'), pairedBypassed: medians('bypassed'),
           frameRatio: ratio('frameMs'), cpuRatio: ratio('cpuMs'),
           frameRatioRange: [Math.min(...ratios.frameMs), Math.max(...ratios.frameMs)] };
}

// Where the renderer's main thread spends synchronised frames of `page`, by kind of code,
// in ms per frame; the self time of each sample goes to the kind of its function.
async function profileFrames(page) {
  await newSeries(page, true);
  const cdp = await page.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: samplingUs });
  await cdp.send('Profiler.start');
  const first = await page.evaluate(() => window.phongFrames.ends.length);
  await page.waitForFunction((n, ms) => {
    const { ends } = window.phongFrames;
    return ends.length > n + 1 && ends[ends.length - 1] - ends[n] >= ms;
  }, { timeout: 120000, polling: 100 }, first, profileSeconds * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  const frames = await page.evaluate(() => window.phongFrames.ends.length) - first;
  await cdp.detach();
  const kindOf = ({ functionName: name, url }) => {
    if (url.endsWith('.wasm') || /^(wasm-function|js-to-wasm|wasm-to-js)/.test(name)) return 'wasm';
    if (url.endsWith('.js')) return 'glue';  // Emscripten's runtime: the GL calls, the loop
    if (name === 'readPixels') return 'readPixels';
    if (name === 'getError') return 'getError';
    if (name === '(idle)') return 'idle';
    if (name === '(program)') return 'browser';  // the renderer's own native work
    if (name.startsWith('(') || url === '' && /^(module\.|now$)/.test(name)) return 'other';
    return 'webgl';  // the browser's WebGL calls themselves
  };
  const nodes = new Map(profile.nodes.map((n) => [n.id, kindOf(n.callFrame)]));
  const ms = { wasm: 0, glue: 0, webgl: 0, getError: 0, readPixels: 0, browser: 0, idle: 0, other: 0 };
  profile.samples.forEach((id, i) => { ms[nodes.get(id)] += profile.timeDeltas[i] / 1000; });
  for (const kind of Object.keys(ms)) ms[kind] /= frames;
  return { frames, msPerFrame: ms };
}

// Sets the demo's mesh resolution to `n` from `from` with its M key.
async function setResolution(page, from, n) {
  if (n === from) return;
  await page.evaluate((code, mods, times) => {
    for (let i = 0; i < times; ++i) Module._PhongWebPressKey(code, mods);
  }, keyM, n > from ? shiftMod : 0, Math.abs(n - from));
}

async function firstFrame(browser, url, demo) {
  const { page } = await openPage(browser, url, { demo });
  await page.waitForFunction(() => window.phongFirstFrameEnd !== null, { timeout: 120000 });
  const ms = await page.evaluate(() => window.phongFirstFrameEnd);
  await page.close();
  return ms;
}

// What the program says is on: the probe (its reading's "on") and the split view (the
// parameter "split.on").
async function sideState(page) {
  return page.evaluate(() => ({
    probe: JSON.parse(Module.ccall('PhongWebProbeReading', 'string', [], [])).on === true,
    split: (() => {
      const table = JSON.parse(Module.ccall('PhongWebParameterTable', 'string', [], []));
      const values = JSON.parse(Module.ccall('PhongWebParameterValues', 'string', [], [])).values;
      return values[table.parameters.findIndex((p) => p.name === 'split.on')][0] !== 0;
    })(),
  }));
}

// The demo's synchronised frames plain, with the probe on and with the split view on, in
// bursts of each in turn (rotating order); each variant's key is pressed before its burst and
// again after it, and the program is asked whether it took. The medians of all the frames of
// each: the frame time, the frame function's own time and the interval between frame ends;
// and each variant's ratio to the plain frames.
async function sideCosts(page) {
  const variants = { plain: null, probe: keyP, split: keyX };
  const names = Object.keys(variants);
  const all = Object.fromEntries(names.map((v) => [v, { frameMs: [], cpuMs: [], intervalMs: [] }]));
  const press = (code) => page.evaluate((c) => Module._PhongWebPressKey(c, 0), code);
  for (let i = 0; i < sideBursts; ++i) {
    for (let j = 0; j < names.length; ++j) {
      const name = names[(i + j) % names.length];
      if (variants[name] !== null) await press(variants[name]);
      const state = await sideState(page);
      if (state.probe !== (name === 'probe') || state.split !== (name === 'split')) {
        throw new Error(`measure-page: the ${name} frames have the probe ${state.probe ? 'on' : 'off'} and the split view ${state.split ? 'on' : 'off'}`);
      }
      await run(page, true);
      await newSeries(page, true, 2);  // the key's first frame builds what it needs
      await page.waitForFunction((n) => window.phongFrames.ends.length >= n,
                                 { timeout: 120000, polling: 50 }, burstFrames + 1);
      const burst = await page.evaluate(() => window.phongFrames);
      await run(page, false);
      if (variants[name] !== null) await press(variants[name]);
      all[name].frameMs.push(...burst.frameMs);
      all[name].cpuMs.push(...burst.cpuMs);
      all[name].intervalMs.push(...burst.ends.slice(1).map((t, k) => t - burst.ends[k]));
    }
  }
  const figures = {};
  for (const name of names) {
    figures[name] = Object.fromEntries(Object.keys(all[name]).map((k) => [k, median(all[name][k])]));
  }
  for (const name of ['probe', 'split']) {
    figures[name].ratio = Object.fromEntries(Object.keys(all[name]).map(
      (k) => [k, figures[name][k] / figures.plain[k]]));
  }
  return figures;
}

// One page alone in the browser: `memoryFrames` frames run (the demo's at each resolution
// asked for in turn, the memory read after each), then after a garbage collection its
// JavaScript heap and its wasm memory, in bytes.
async function pageMemory(browser, url, demo, demoResolutions = []) {
  const { page } = await openPage(browser, url, { demo });
  const cdp = await page.createCDPSession();
  const read = async () => {
    const start = await page.evaluate(() => window.phongFrames.ends.length);
    await page.waitForFunction((n) => window.phongFrames.ends.length >= n, { timeout: 300000, polling: 100 },
                               start + memoryFrames);
    await cdp.send('HeapProfiler.collectGarbage');
    const heap = await cdp.send('Runtime.getHeapUsage');
    const wasm = await page.evaluate(() => window.phongWasmMemory?.buffer.byteLength ?? null);
    if (wasm === null) throw new Error(`measure-page: no wasm memory seen on ${url}`);
    // backingStorageSize: the array buffers outside the heap (the files of the data package).
    return { jsHeapUsed: heap.usedSize, jsHeapTotal: heap.totalSize,
             backing: heap.backingStorageSize ?? null, wasm };
  };
  const result = {};
  if (demo) {
    let at = resolutions[0];
    for (const n of demoResolutions) {
      await setResolution(page, at, n);
      at = n;
      result[n] = await read();
    }
  } else {
    result.floor = await read();
  }
  await cdp.detach();
  await page.close();
  return result;
}

// Lets the page's frame loop run, in the tab in front (the browser gives frames to that one
// only), or stops it (Emscripten's own pause of its main loop).
async function run(page, on) {
  if (on) await page.bringToFront();
  await page.evaluate((o) => (o ? Module.resumeMainLoop() : Module.pauseMainLoop()), on);
}

const chromium = await launchBrowser();
const site = await serveSite();
const bypassed = await serveSite([build.bypassedSiteDir]);
const floor = await startServer({ roots: [build.floorSiteDir] });
const { browser } = chromium;
try {
  const demoFirst = [];
  const floorFirst = [];
  for (let i = 0; i < loads; ++i) {  // alternately, so that both see the same machine
    demoFirst.push(await firstFrame(browser, site.url, true));
    floorFirst.push(await firstFrame(browser, floor.url, false));
  }
  // All three pages stay open, their frame loops stopped but for the one being measured, in
  // short turns in rotating order: a change of the machine's load reaches all three alike.
  const pages = {};
  const scripts = new Set();  // what the demo's page loads while it is measured
  for (const [which, url] of [['demo', site.url], ['bypassed', bypassed.url], ['floor', floor.url]]) {
    pages[which] = (await openPage(browser, url, {
      demo: which !== 'floor', scripts: which === 'demo' ? scripts : null })).page;
    await run(pages[which], false);
  }
  const turns = { floor: [] };
  const frames = {};
  let at = resolutions[0];
  for (const n of resolutions) {
    const order = n === resolutions[0] ? ['demo', 'bypassed', 'floor'] : ['demo', 'bypassed'];
    for (const which of ['demo', 'bypassed']) await setResolution(pages[which], at, n);
    at = n;
    turns.demo = [];
    turns.bypassed = [];
    for (let r = 0; r < rounds; ++r) {
      for (let i = 0; i < order.length; ++i) {
        const which = order[(r + i) % order.length];
        await run(pages[which], true);
        turns[which].push(await measureFrames(pages[which]));
        await run(pages[which], false);
      }
    }
    await run(pages.demo, true);
    const profile = await profileFrames(pages.demo);
    await run(pages.demo, false);
    const paired = await pairedFrames(pages.demo, pages.bypassed);
    frames[n] = {
      demo: figures(turns.demo),
      bypassed: figures(turns.bypassed),
      ...paired,
      profile,
    };
  }
  // The probe and the split view at the start's resolution.
  await setResolution(pages.demo, at, resolutions[0]);
  at = resolutions[0];
  const side = await sideCosts(pages.demo);
  await run(pages.floor, true);
  const floorProfile = await profileFrames(pages.floor);
  // The smallest step of the page's clock: the browser coarsens it on a page that is not
  // cross-origin isolated, and every time above is a difference of two readings.
  const timerStepMs = await pages.floor.evaluate(() => {
    let step = Infinity;
    for (let steps = 0, last = performance.now(); steps < 200;) {
      const now = performance.now();
      if (now > last) { step = Math.min(step, now - last); ++steps; last = now; }
    }
    return step;
  });
  for (const page of Object.values(pages)) await page.close();
  const memory = { demo: await pageMemory(browser, site.url, true, resolutions),
                   floor: (await pageMemory(browser, floor.url, false)).floor };

  console.log(JSON.stringify({
    loads, rounds, freeSeconds, syncFrames, pairBursts, burstFrames, profileSeconds, samplingUs,
    resolutions,
    scripts: [...scripts].sort(),
    userAgent: await browser.userAgent(),
    timerStepMs,
    firstFrameMs: { demo: median(demoFirst), floor: median(floorFirst),
                    demoMin: Math.min(...demoFirst), floorMin: Math.min(...floorFirst) },
    frames,
    floor: { ...figures(turns.floor), profile: floorProfile },
    sideBursts, side, memoryFrames, memory,
  }));
} finally {
  floor.server.close();
  await bypassed.close();
  await site.close();
  await chromium.close();
}
