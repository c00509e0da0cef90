// demo-page.mjs: what the browser tests share. Headless Chromium on SwiftShader (WebGL 2
// without a GPU) driven through the DevTools protocol by puppeteer-core, the page served from
// the web build by web/serve.mjs, and the demo's page: its canvas as a picture, its keys, its
// panel and the text it shows.
import puppeteer from 'puppeteer-core';
import { after, before } from 'node:test';
import { execFile } from 'node:child_process';
import { cp, mkdir, mkdtemp, rm, readFile, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { startServer } from '../../web/serve.mjs';
import { decodePng } from './png.mjs';

export const repoRoot = fileURLToPath(new URL('../..', import.meta.url));
export const buildDir = process.env.PHONG_WEB_BUILD ?? path.join(repoRoot, 'build-web');
// Where the site and the data package are, and how to make a package: written by the build.
export const build = JSON.parse(await readFile(path.join(buildDir, 'web-build.json'), 'utf8'));

export function referencePath(name) {
  return path.join(repoRoot, 'tests', 'app', 'reference', `${name}.png`);
}

// Chromium as the tests need it: headless, WebGL 2 on SwiftShader, nothing from the network,
// a fresh profile. It refuses to run as root inside its sandbox. `extraArgs`: more switches.
// `blockSiteData`: the profile's setting that keeps every site from storing anything (local
// storage throws a SecurityError), as a user or a school's policy may set it.
export async function launchBrowser({ extraArgs = [], blockSiteData = false } = {}) {
  const userDataDir = await mkdtemp(path.join(os.tmpdir(), 'phong-chromium-'));
  if (blockSiteData) {
    await mkdir(path.join(userDataDir, 'Default'));
    await writeFile(path.join(userDataDir, 'Default', 'Preferences'), JSON.stringify(
      { profile: { default_content_setting_values: { cookies: 2 } } }));  // 2: block
  }
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu',
                '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', ...extraArgs];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,  // puppeteer passes --headless
    userDataDir,
    args,
  });
  return {
    browser,
    async close() {
      await browser.close();
      await rm(userDataDir, { recursive: true, force: true });
    },
  };
}

// Serves the built site; `overlays` are folders whose files take the place of the site's.
export async function serveSite(overlays = []) {
  const { url, server } = await startServer({ roots: [...overlays, build.siteDir] });
  return { url, close: () => new Promise((resolve) => server.close(resolve)) };
}

// One browser and the built site for all the tests of a file: started before its first test
// and closed after its last; the fields `chromium` and `site` are there once the tests run.
export function browserAndSiteForEachFile() {
  const shared = {};
  before(async () => {
    shared.chromium = await launchBrowser();
    shared.site = await serveSite();
  });
  after(async () => {
    await shared.site?.close();
    await shared.chromium?.close();
  });
  return shared;
}

// A data package like the built one, with `change(folder)` applied to a copy of its files
// (the GLSL files and the textures), made by Emscripten's file packager as the build makes
// it. Resolves to a folder to serve over the site, and a function that removes it.
export async function packageVariant(change) {
  const work = await mkdtemp(path.join(os.tmpdir(), 'phong-package-'));
  const files = path.join(work, 'files');
  const overlay = path.join(work, 'site');
  await cp(build.packageDir, files, { recursive: true });
  await mkdir(overlay);
  await change(files);
  await promisify(execFile)(build.python, [build.filePackager, 'package.data',
    '--preload', `${files}@/`, '--js-output=package.js'], { cwd: overlay });
  return { overlay, remove: () => rm(work, { recursive: true, force: true }) };
}

// A copy of the built site with `change(folder)` applied, served alone (an overlay cannot
// take a file away). Resolves to { url, close }.
export async function serveSiteVariant(change) {
  const work = await mkdtemp(path.join(os.tmpdir(), 'phong-site-'));
  await cp(build.siteDir, work, { recursive: true });
  await change(work);
  const { url, server } = await startServer({ roots: [work] });
  return {
    url,
    close: async () => {
      await new Promise((resolve) => server.close(resolve));
      await rm(work, { recursive: true, force: true });
    },
  };
}

// One page of the demo in a tab.
export class DemoPage {
  // Opens `url` + `query` (by default the clock stands at 0.01, the moment of the desktop's
  // reference pictures) with a canvas of `width` x `height` pixels, and waits until the
  // program runs. `beforeLoad(page)` may change the page's world before its scripts run.
  // `viewport` (puppeteer's, e.g. a phone's) instead of `width` and `height` leaves the canvas
  // as the page lays it out there.
  static async open(browser, url, { query = '?clock=0.01', width = 800, height = 600,
                                    viewport = null, beforeLoad = null, waitForStart = true } = {}) {
    const page = await browser.newPage();
    const demo = new DemoPage(page);
    page.on('console', (message) => demo.console.push({ type: message.type(), text: message.text() }));
    page.on('pageerror', (error) => demo.pageErrors.push(error.message));
    page.on('requestfinished', (request) => demo.requested.push(new URL(request.url()).pathname));
    // The side column and the margins take a fixed part of the window (web/page.css).
    await page.setViewport(viewport ?? { width: width + 452, height: height + 24 });
    if (beforeLoad) await beforeLoad(page);
    await page.goto(url + query, { waitUntil: 'load' });
    if (waitForStart) {
      await demo.waitForState('running', 30000);
      if (viewport) await demo.frames();
      else await demo.resizeCanvas(width, height);
    }
    return demo;
  }

  // Waits until the page is in `state`: loading, running, ended, failed or lost (web/page.js).
  async waitForState(state, timeout = 10000) {
    await this.page.waitForFunction((s) => document.body.dataset.demo === s, { timeout }, state);
  }

  constructor(page) {
    this.page = page;
    this.console = [];     // { type, text } of every console message
    this.pageErrors = [];  // uncaught exceptions
    this.requested = [];   // paths of the requests that finished
  }

  // Console messages that are errors or warnings, but for the driver's notes on read-backs
  // (the screenshots themselves cause those).
  problems() {
    return this.console.filter(({ type, text }) => (type === 'error' || type === 'warn') &&
                                                   !text.includes('GPU stall due to ReadPixels'));
  }

  // Sizes the window so that the canvas has `width` x `height` pixels, and waits for the
  // program's framebuffer to follow. The stage may grow by less than the window does (the GLSL
  // editor may share its column): each step goes by the share of it that the last step gave.
  async resizeCanvas(width, height) {
    const stageSize = () => this.page.$eval('#stage', (e) => [e.clientWidth, e.clientHeight]);
    let share = [1, 1];
    let stage = await stageSize();
    for (let attempt = 0; attempt < 8 && (stage[0] !== width || stage[1] !== height); ++attempt) {
      const viewport = this.page.viewport();
      const step = [width - stage[0], height - stage[1]].map((d, i) => Math.round(d / share[i]));
      await this.page.setViewport({ width: viewport.width + step[0], height: viewport.height + step[1] });
      const now = await stageSize();
      share = share.map((s, i) => (step[i] !== 0 && now[i] !== stage[i] ? (now[i] - stage[i]) / step[i] : s));
      stage = now;
    }
    await this.page.waitForFunction(
      (w, h) => canvas.width === w && canvas.height === h, { timeout: 10000 }, width, height);
    await this.frames();
  }

  // Waits until the browser has drawn two more frames: the program has drawn at least one
  // frame after everything that happened before.
  async frames() {
    await this.page.evaluate(() => new Promise((resolve) =>
      requestAnimationFrame(() => requestAnimationFrame(resolve))));
  }

  // The canvas as the page shows it, as { width, height, rgba }.
  async picture() {
    await this.frames();
    const clip = await this.page.$eval('#canvas', (e) => {
      const { x, y, width, height } = e.getBoundingClientRect();
      return { x, y, width, height };
    });
    return decodePng(Buffer.from(await this.page.screenshot({ clip, optimizeForSpeed: true })));
  }

  // Sends a key `times` times straight to the program's key callback, the way the panel's
  // buttons do: for long runs of one key, which the keyboard would deliver a frame apart.
  async sendKey(code, { mods = 0, times = 1 } = {}) {
    await this.page.evaluate((c, m, n) => {
      for (let i = 0; i < n; ++i) Module._PhongWebPressKey(c, m);
    }, code, mods, times);
  }

  // Presses a key on the keyboard, as puppeteer names it ('KeyE', 'ArrowLeft', 'Home', ...),
  // with Shift held when asked; `times` presses.
  async press(key, { shift = false, times = 1 } = {}) {
    if (shift) await this.page.keyboard.down('Shift');
    for (let i = 0; i < times; ++i) await this.page.keyboard.press(key);
    if (shift) await this.page.keyboard.up('Shift');
  }

  // Clicks the panel's button of `key` as the page labels it ('E', 'M', 'm', '\u2190', 'Home'),
  // with the mouse, or with a finger when `touch`: a short press of `heldMs`.
  async clickPanel(key, { touch = false, heldMs = 10 } = {}) {
    const button = await this.holdPanel(key, { touch });
    await button.release({ heldMs });
  }

  // Puts the mouse (or a finger) down on the panel's button of `key`, scrolled into view, and
  // returns { center, moveTo(x, y), release({ heldMs, x, y }) }. The events carry the times
  // they stand for: a page busy drawing handles them late, but sees them as far apart as they
  // were meant (a release `heldMs` after the press; without it, now). The release goes out
  // with the press's answer still due, so that nothing of the page runs in between.
  async holdPanel(key, { touch = false } = {}) {
    const center = await this.page.$eval(`#panel button[data-key="${key}"]`, (b) => {
      b.scrollIntoView({ block: 'nearest' });
      const r = b.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    const client = await this.page.createCDPSession();
    const touchTypes = { down: 'touchStart', move: 'touchMove', up: 'touchEnd', cancel: 'touchCancel' };
    const send = (type, { x, y }, timestamp) => (touch
      ? client.send('Input.dispatchTouchEvent', { type: touchTypes[type],
                                                  touchPoints: ['up', 'cancel'].includes(type) ? [] : [{ x, y }], timestamp })
      : client.send('Input.dispatchMouseEvent', { type: { down: 'mousePressed', move: 'mouseMoved', up: 'mouseReleased' }[type],
                                                  x, y, button: 'left', clickCount: 1, timestamp }));
    if (!touch) await send('move', center, Date.now() / 1000);
    const downAt = Date.now() / 1000;
    const down = send('down', center, downAt);
    let at = center;
    return {
      center,
      async moveTo(x, y) {
        at = { x, y };
        await down;
        await send('move', at, Date.now() / 1000);
      },
      // `cancel`: the browser takes the touch over instead (pointercancel).
      async release({ heldMs = null, x = at.x, y = at.y, cancel = false } = {}) {
        const upAt = heldMs === null ? Date.now() / 1000 : downAt + heldMs / 1000;
        await Promise.all([down, send(cancel ? 'cancel' : 'up', { x, y }, upAt)]);
        await client.detach();
      },
    };
  }

  // The text of the panel's value for the entry called `name` ("on", "4", ...).
  async panelValue(name) {
    return this.page.$eval(`#panel output[data-parameter="${name}"]`, (e) => e.textContent);
  }

  async outputText() {
    return this.page.$eval('#output', (e) => e.textContent);
  }

  async messagesText() {
    return this.page.$eval('#messages', (e) => e.textContent);
  }

  // The notice over the canvas ('' while hidden), and whether it offers a restart.
  async noticeText() {
    return this.page.$eval('#notice', (e) => (e.hidden ? '' : e.querySelector('.text').textContent));
  }

  async restartOffered() {
    return this.page.$eval('#notice', (e) => !e.hidden && !e.querySelector('button.restart').hidden);
  }
}
