// measure-page.mjs: the browser figures of scripts/bench-web.sh, for the demo's page and for
// its floor, the minimal WebGL 2 page of web/floor/. Prints one JSON object.
//
// Both pages get the same hooks before their scripts run: Emscripten calls
// Module.preMainLoop and Module.postMainLoop around every frame; the hook finishes the WebGL
// work of the frame (gl.finish waits for the renderer) and takes the time. So a frame time is
// the program's frame function plus the rendering it asked for, and the first frame's end is
// when the first picture has been drawn, counted from the start of the navigation.
import { DemoPage, build, launchBrowser, serveSite } from './demo-page.mjs';
import { startServer } from '../../web/serve.mjs';

const loads = Number(process.env.PHONG_BENCH_LOADS ?? 5);
const frames = Number(process.env.PHONG_BENCH_FRAMES ?? 120);
const warmUp = 30;

function timeFrames() {
  let module;
  let start = 0;
  window.phongFrameTimes = [];
  window.phongFirstFrameEnd = null;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set(value) {
      module = value;
      module.preMainLoop = () => { start = performance.now(); };
      module.postMainLoop = () => {
        module.ctx?.finish();
        const end = performance.now();
        if (window.phongFirstFrameEnd === null) window.phongFirstFrameEnd = end;
        window.phongFrameTimes.push(end - start);
      };
    },
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// One page load: the first frame's end, and (when asked) the median of `frames` frame times.
async function measure(browser, url, { demo, frameCount = 0 }) {
  const open = demo
    ? DemoPage.open(browser, url, { query: '', beforeLoad: (p) => p.evaluateOnNewDocument(timeFrames) })
    : (async () => {
      const page = await browser.newPage();
      await page.setViewport({ width: 800, height: 600 });
      await page.evaluateOnNewDocument(timeFrames);
      await page.goto(url);
      return { page };
    })();
  const { page } = await open;
  await page.waitForFunction((n) => window.phongFrameTimes.length >= n, { timeout: 120000 },
                             Math.max(1, frameCount + warmUp));
  const firstFrameMs = await page.evaluate(() => window.phongFirstFrameEnd);
  const times = await page.evaluate(() => window.phongFrameTimes);
  await page.close();
  return { firstFrameMs, frameMs: frameCount ? median(times.slice(warmUp, warmUp + frameCount)) : null };
}

const chromium = await launchBrowser();
const site = await serveSite();
const floor = await startServer({ roots: [build.floorSiteDir] });
try {
  const demoFirst = [];
  const floorFirst = [];
  for (let i = 0; i < loads; ++i) {  // alternately, so that both see the same machine
    demoFirst.push((await measure(chromium.browser, site.url, { demo: true })).firstFrameMs);
    floorFirst.push((await measure(chromium.browser, floor.url, { demo: false })).firstFrameMs);
  }
  const demoFrames = await measure(chromium.browser, site.url, { demo: true, frameCount: frames });
  const floorFrames = await measure(chromium.browser, floor.url, { demo: false, frameCount: frames });
  console.log(JSON.stringify({
    loads,
    frames,
    userAgent: await chromium.browser.userAgent(),
    firstFrameMs: { demo: median(demoFirst), floor: median(floorFirst) },
    frameMs: { demo: demoFrames.frameMs, floor: floorFrames.frameMs },
  }));
} finally {
  floor.server.close();
  await site.close();
  await chromium.close();
}
