// measure-transfer.mjs: what the page costs to fetch over a school's link, with the files
// compressed (web/serve.mjs sending the build's Brotli copies) and as they are, in one run.
// Prints a markdown section for docs/PERFORMANCE.md (scripts/bench-web.sh puts it there);
// every figure in it is measured here.
//
//   node tests/web/measure-transfer.mjs      (after scripts/web.sh --build-only)
//
// Chromium's network emulation (Network.emulateNetworkConditions over the DevTools protocol)
// holds the link at the rate and latency below. Each first visit starts in a browser with a
// fresh profile, nothing cached; the second visit opens the page again in the same browser, as
// a student does the next lesson. Bytes are those of the wire (headers included), as
// Chromium counts them for each request. The first frame, as in measure-page.mjs, is taken in
// Emscripten's Module.postMainLoop after the first frame, counted from the start of the
// navigation, once a 1x1 readPixels has waited for the renderer to draw it.
import { execFileSync } from 'node:child_process';
import { stat } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import { build, launchBrowser, repoRoot } from './demo-page.mjs';
import { startServer } from '../../web/serve.mjs';

const linkMbitPerSecond = 20;
const latencyMs = 20;
const bytesPerSecond = (linkMbitPerSecond * 1e6) / 8;
const loads = Number(process.env.PHONG_BENCH_LOADS ?? 5);

function hookFirstFrame() {
  let module;
  window.phongFirstFrameEnd = null;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set(value) {
      module = value;
      module.postMainLoop = () => {
        if (window.phongFirstFrameEnd !== null || !module.ctx) return;
        const gl = module.ctx;
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
        window.phongFirstFrameEnd = performance.now();
      };
    },
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// Opens `url` in `page` and waits for the first frame and for every request to end;
// resolves to the times of the first frame and of the last byte received, the bytes received,
// and those of each path with the encoding it came in.
async function visit(page, session, url) {
  const requests = new Map();  // request id: { path, bytes, encoding, done }
  let firstSent = null;  // DevTools timestamps, in seconds
  let lastEnd = null;
  const onSent = ({ requestId, request, timestamp }) => {
    firstSent ??= timestamp;
    requests.set(requestId, { path: new URL(request.url).pathname, bytes: 0, encoding: 'none',
                              sent: timestamp, ms: 0, done: false });
  };
  const onResponse = ({ requestId, response }) => {
    const entry = requests.get(requestId);
    for (const [name, value] of Object.entries(response.headers)) {
      if (entry && name.toLowerCase() === 'content-encoding') entry.encoding = value;
    }
  };
  const onEnd = ({ requestId, encodedDataLength = 0, timestamp }) => {
    const entry = requests.get(requestId);
    if (entry) {
      const ms = (timestamp - entry.sent) * 1000;
      Object.assign(entry, { bytes: encodedDataLength, ms, done: true });
    }
    lastEnd = Math.max(lastEnd ?? timestamp, timestamp);
  };
  session.on('Network.requestWillBeSent', onSent);
  session.on('Network.responseReceived', onResponse);
  session.on('Network.loadingFinished', onEnd);
  session.on('Network.loadingFailed', onEnd);
  try {
    await page.goto(url, { waitUntil: 'load', timeout: 120000 });
    await page.waitForFunction(() => window.phongFirstFrameEnd !== null, { timeout: 120000 });
    const firstFrameMs = await page.evaluate(() => window.phongFirstFrameEnd);
    const deadline = Date.now() + 60000;
    while ([...requests.values()].some((entry) => !entry.done)) {
      if (Date.now() > deadline) throw new Error('measure-transfer: a request never ended');
      await new Promise((resolve) => {  // the next request's end, or a look again in a while
        const timer = setTimeout(resolve, 1000);
        const done = () => { clearTimeout(timer); resolve(); };
        session.once('Network.loadingFinished', done);
        session.once('Network.loadingFailed', done);
      });
    }
    const files = [...requests.values()];
    return { firstFrameMs, lastByteMs: (lastEnd - firstSent) * 1000,
             bytes: files.reduce((sum, entry) => sum + entry.bytes, 0), files };
  } finally {
    session.off('Network.requestWillBeSent', onSent);
    session.off('Network.responseReceived', onResponse);
    session.off('Network.loadingFinished', onEnd);
    session.off('Network.loadingFailed', onEnd);
  }
}

// A first and a second visit over the emulated link, in a browser with a fresh profile (an
// incognito context keeps its cache in memory, and does not keep a file the size of the
// plain data package at all); `answers` counts the server's statuses of each visit.
async function twoVisits(server, answers) {
  const chromium = await launchBrowser();
  try {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 1252, height: 624 });  // the tests' 800 x 600 canvas
    await page.evaluateOnNewDocument(hookFirstFrame);
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', {
      offline: false, latency: latencyMs, downloadThroughput: bytesPerSecond,
      uploadThroughput: bytesPerSecond,
    });
    answers.clear();
    const first = { ...await visit(page, session, server.url), answers: new Map(answers) };
    answers.clear();
    const second = { ...await visit(page, session, server.url), answers: new Map(answers) };
    return { first, second };
  } finally {
    await chromium.close();
  }
}

// Starts a server of the site that counts its answers by status.
async function countingServer(options) {
  const served = await startServer({ roots: [build.siteDir], ...options });
  const answers = new Map();
  served.server.on('request', (request, response) => response.on('finish', () => {
    answers.set(response.statusCode, (answers.get(response.statusCode) ?? 0) + 1);
  }));
  return { ...served, answers };
}

for (const name of ['package.data', 'PhongDemo.wasm']) {
  const copy = path.join(build.siteDir, `${name}.br`);
  if (!(await stat(copy).catch(() => null))) {
    console.error(`measure-transfer: no ${copy}: build the site (scripts/web.sh --build-only)`);
    process.exit(1);
  }
}

const load = os.loadavg()[0];
const git = (...args) => execFileSync('git', ['-C', repoRoot, ...args], { encoding: 'utf8' });
let commit = git('rev-parse', '--short', 'HEAD').trim();
// The page of figures itself does not count as a change.
if (git('status', '--porcelain', '--untracked-files=no', '--', '.', ':!docs/PERFORMANCE.md', ':!docs/frame-cost.svg')) {
  commit += ' with uncommitted changes';
}
const compressed = await countingServer({});
const plain = await countingServer({ encodings: [] });
const runs = { compressed: [], plain: [] };
let browserVersion;
try {
  const chromium = await launchBrowser();
  browserVersion = await chromium.browser.version();
  await chromium.close();
  for (let i = 0; i < loads; ++i) {  // alternately, so that both see the same machine
    runs.compressed.push(await twoVisits(compressed, compressed.answers));
    runs.plain.push(await twoVisits(plain, plain.answers));
  }
} finally {
  compressed.server.close();
  plain.server.close();
}

// The medians of a figure ('bytes', 'firstFrameMs') of a visit ('first', 'second').
const figure = (visit, key) => ({
  compressed: median(runs.compressed.map((run) => run[visit][key])),
  plain: median(runs.plain.map((run) => run[visit][key])),
});
const bytes = { first: figure('first', 'bytes'), second: figure('second', 'bytes') };
const frame = { first: figure('first', 'firstFrameMs'), second: figure('second', 'firstFrameMs') };
const lastByte = figure('first', 'lastByteMs');
// The rate at which the emulated link delivered the largest file, the data package, from its
// request to its last byte.
for (const run of [...runs.compressed, ...runs.plain]) {
  const data = run.first.files.find((entry) => entry.path === '/package.data');
  run.first.dataMbitPerSecond = (data.bytes * 8) / (data.ms / 1000) / 1e6;
}
const dataRate = figure('first', 'dataMbitPerSecond');
const linkMs = (count) => (count / bytesPerSecond) * 1000;
// The emulation holds: the plain files cannot arrive faster than the link carries them.
if (frame.first.plain < linkMs(bytes.first.plain)) {
  console.error('measure-transfer: the first frame came sooner than the link allows it');
  process.exit(1);
}

const size = (b) => (b >= 1048576 ? `${(b / 1048576).toFixed(2)} MiB`
                                  : `${(b / 1024).toFixed(1)} KiB`);
const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;
const row = (name, { compressed: c, plain: p }, format) =>
  `| ${name} | ${format(c)} | ${format(p)} | ${(c / p).toFixed(2)} |`;
// Per file, from the last run of each mode: the bytes of a first visit.
const filesOf = (mode) => new Map(runs[mode].at(-1).first.files.map((e) => [e.path, e.bytes]));
const compressedFiles = filesOf('compressed');
const plainFiles = [...filesOf('plain')].sort((a, b) => b[1] - a[1]);
const second = runs.compressed.at(-1).second;
const revalidated = second.answers.get(304) ?? 0;
const today = new Date().toISOString().slice(0, 10);
// The encodings the files of the first visits came in.
const encodingsOf = (mode) => [...new Set(runs[mode].flatMap((run) => run.first.files)
  .map((entry) => entry.encoding))].sort().join(', ');

console.log([
  '<!-- transfer:begin -->',
  "## The page over a school's link",
  '',
  `Written by \`./scripts/bench-web.sh\` (\`tests/web/measure-transfer.mjs\`) at ${commit} on ` +
  `${today} (${os.cpus().length} cores, load ${load.toFixed(1)} at the start); ${browserVersion} ` +
  `over Chromium's network emulation at ${linkMbitPerSecond} Mbit/s with ${latencyMs} ms ` +
  'latency, the page served by `web/serve.mjs` with its compressed copies (the encodings sent: ' +
  `${encodingsOf('compressed')}) and, in the same run, without them (${encodingsOf('plain')}). ` +
  `Medians of ${loads} loads of each, ` +
  'taken alternately; each first visit in a browser with a fresh profile.',
  '',
  '| Figure | Compressed | As they are | Ratio |',
  '|---|---:|---:|---:|',
  row('Bytes of a first visit', bytes.first, size),
  row('Last byte of a first visit, after the request', lastByte, seconds),
  row('First frame of a first visit, after the request', frame.first, seconds),
  row('Bytes of a second visit', bytes.second, size),
  row('First frame of a second visit, after the request', frame.second, seconds),
  '',
  '| File, first visit | Compressed | As it is |',
  '|---|---:|---:|',
  ...plainFiles.map(([file, plain]) => {
    const sent = compressedFiles.has(file) ? size(compressedFiles.get(file)) : '-';
    return `| \`${file}\` | ${sent} | ${size(plain)} |`;
  }),
  '',
  '- **What compression gains.** Compressed, a first visit fetches ' +
  `${((1 - bytes.first.compressed / bytes.first.plain) * 100).toFixed(0)} % fewer bytes, and ` +
  `the first frame comes ${seconds(frame.first.plain - frame.first.compressed)} sooner. The ` +
  `link alone needs ${seconds(linkMs(bytes.first.compressed))} for the compressed bytes and ` +
  `${seconds(linkMs(bytes.first.plain))} for the plain ones. The first frame follows the last ` +
  `byte by ${seconds(frame.first.compressed - lastByte.compressed)} compressed and ` +
  `${seconds(frame.first.plain - lastByte.plain)} plain; a second visit, with every file ` +
  `already there, draws its first frame ${seconds(frame.second.compressed)} after the request.`,
  `- **The emulated link.** It delivered the data package at ${dataRate.compressed.toFixed(1)} ` +
  `Mbit/s compressed and ${dataRate.plain.toFixed(1)} Mbit/s plain, from its request to its ` +
  `last byte, against the ${linkMbitPerSecond} Mbit/s it was set to` +
  (Math.max(dataRate.compressed, dataRate.plain) < 0.9 * linkMbitPerSecond
    ? ': the times above are those of a slower link than set.' : '.'),
  '- **A second visit.** The files are revalidated (`Cache-Control: no-cache`, since their names ' +
  `do not change with their contents): ${revalidated} of the visit's ${second.files.length} ` +
  `requests were answered 304, and it fetched ${size(bytes.second.compressed)}.`,
  '<!-- transfer:end -->',
].join('\n'));
