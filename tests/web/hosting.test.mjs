// The built site served by the servers a teacher would use, from the set-up files of
// web/hosting/ that the README shows: Debian's nginx and Apache, and Python's http.server.
// Under each, the page draws its first picture, the editor opens, and the lesson page shows
// its pictures, without a console error. Under nginx and Apache each file also comes in the
// encoding the browser asked for, with its own type: Brotli from 127.0.0.1, and gzip from a
// name of the local network (Chromium asks for Brotli only over https or from the machine
// itself); and a second visit costs a 304 per file.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';

import { build, DemoPage, launchBrowser, repoRoot } from './demo-page.mjs';
import { expectLike } from './reference-pictures.mjs';
import { hostingDir, startApache, startNginx, startPlainServer } from './web-servers.mjs';

// A name of the local network, as a class would reach a teacher's machine: the browser looks
// it up as 127.0.0.1, but takes it for another machine, reached over plain http.
const lanName = 'phong-demo.lan';

let chromium;
before(async () => {
  chromium = await launchBrowser({ extraArgs: [`--host-resolver-rules=MAP ${lanName} 127.0.0.1`] });
});
after(async () => chromium?.close());

const siteFiles = new Set(await readdir(build.siteDir, { recursive: true }));  // lighting/...

// The type each kind of file must come with: a module script or a program sent as anything
// else is refused by the browser.
const expectedTypes = {
  '.html': /^text\/html/,
  '.css': /^text\/css/,
  '.js': /^(text|application)\/javascript/,
  '.wasm': /^application\/wasm/,
  '.png': /^image\/png/,
};

// The site's file that answers `url` ('/' is index.html).
function fileOf(url) {
  const { pathname } = new URL(url);
  return pathname.endsWith('/') ? `${pathname.slice(1)}index.html` : pathname.slice(1);
}

// Every answer of the server to `page`, as { file, status, headers, asked } (asked: the
// request's Accept-Encoding).
function recordAnswers(page, origin, answers) {
  page.on('response', (response) => {
    if (!response.url().startsWith(origin)) return;
    answers.push({ file: fileOf(response.url()), status: response.status(), headers: response.headers(),
                   asked: response.request().headers()['accept-encoding'] ?? '' });
  });
}

// The encoding a file must come in for a request that accepts `asked`: the smaller copy that
// the build wrote and the browser takes, else the file as it is.
function encodingFor(file, asked) {
  if (/\bbr\b/.test(asked) && siteFiles.has(`${file}.br`)) return 'br';
  if (/\bgzip\b/.test(asked) && siteFiles.has(`${file}.gz`)) return 'gzip';
  return 'identity';
}

// One visit of the demo page: its answers up to the first picture (`loaded`), and all of them,
// the editor's too when `editor` opens it.
async function visit(context, url, { editor = false } = {}) {
  const answers = [];
  const demo = await DemoPage.open(context, url, {
    beforeLoad: (page) => recordAnswers(page, url, answers),
  });
  const picture = await demo.picture();
  const loaded = [...answers];
  if (editor) {
    await demo.page.click('#edit-glsl');
    const frame = await (await demo.page.waitForSelector('#glsl-editor iframe')).contentFrame();
    await frame.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  }
  return { demo, answers, loaded, picture };
}

// What each check asks of a server, given its first visit (with the editor opened), the
// second visit, and the lesson page.
const checks = {
  'the first picture is the default view': ({ first, lan }) => {
    expectLike(first.picture, 'default-view');
    if (lan) expectLike(lan.picture, 'default-view');
  },

  'the editor opens': async ({ first }) => {
    assert.ok(await first.demo.page.$('#glsl-editor iframe'));
    assert.ok(first.answers.some((a) => a.file === 'editor.js' && a.status === 200));
  },

  'the lesson page shows every picture': ({ lesson }) => {
    assert.ok(lesson.pictures.length > 0);
    for (const { src, width } of lesson.pictures) assert.ok(width > 0, `${src} was not shown`);
  },

  'nothing goes wrong on the console': ({ first, second, lan, lesson }) => {
    for (const demo of [first.demo, second?.demo, lan?.demo, lesson.demo].filter(Boolean)) {
      assert.deepEqual(demo.problems(), [], demo.page.url());
      assert.deepEqual(demo.pageErrors, [], demo.page.url());
    }
    assert.equal(lesson.failed.length, 0, `failed: ${lesson.failed.join(', ')}`);
  },

  'each file comes in the encoding asked for, with its type': ({ first, lan, lesson }) => {
    const cases = [['br', [...first.answers, ...lesson.answers]], ['gzip', lan.answers]];
    for (const [best, answers] of cases) {
      assert.ok(answers.length > 10);
      assert.ok(answers.some(({ file, asked }) => encodingFor(file, asked) === best),
                `the browser asked for ${best}`);
    }
    for (const { file, status, headers, asked } of cases.flatMap(([, answers]) => answers)) {
      assert.equal(status, 200, file);
      const encoding = encodingFor(file, asked);
      const compressed = encoding !== 'identity';
      assert.equal(headers['content-encoding'] ?? 'identity', encoding, `${file} for ${asked}`);
      const type = expectedTypes[path.extname(file)];
      if (type) assert.match(headers['content-type'] ?? '', type, file);
      assert.equal(headers['content-language'], undefined, `${file} has no language`);
      assert.equal(headers['cache-control'], 'no-cache', file);
      if (compressed) assert.match(headers.vary ?? '', /accept-encoding/i, file);
    }
  },

  'a second visit costs a 304 per file': ({ first, second }) => {
    const loaded = new Set(first.loaded.map((a) => a.file));
    const asked = new Set(second.answers.map((a) => a.file));
    assert.deepEqual([...loaded].filter((file) => !asked.has(file)), [], 'files not asked for again');
    for (const { file, status } of second.answers) assert.equal(status, 304, file);
  },
};

// The checks of what a server sends besides the files: copies, validators, cache rules.
const sendingChecks = ['each file comes in the encoding asked for, with its type',
                       'a second visit costs a 304 per file'];
const servers = [
  { name: "Debian's nginx with the Brotli module", start: startNginx, sends: true },
  { name: "Debian's Apache", start: startApache, sends: true },
  // Sends each file as it is, and lets the browser keep a file without asking (README).
  { name: "Python's http.server", start: startPlainServer, sends: false },
];

for (const server of servers) {
  test(`the site served by ${server.name}`, async (t) => {
    const running = await server.start();
    const context = await chromium.browser.createBrowserContext();  // its own cache
    try {
      const first = await visit(context, running.url, { editor: true });
      const second = server.sends ? await visit(context, running.url) : null;
      const lan = server.sends ? await visit(context, running.url.replace('127.0.0.1', lanName)) : null;
      const lesson = await openLesson(context, running.url);
      const names = Object.keys(checks).filter((name) => server.sends || !sendingChecks.includes(name));
      for (const name of names) {
        await t.test(name, () => checks[name]({ first, second, lan, lesson }));
      }
    } finally {
      await context.close();
      await running.stop();
    }
  });
}

// The lesson page: its pictures as { src, width } once all have loaded or failed, the
// answers of the server, and the requests that failed.
async function openLesson(context, url) {
  const page = await context.newPage();
  const demo = new DemoPage(page);
  page.on('console', (message) => demo.console.push({ type: message.type(), text: message.text() }));
  page.on('pageerror', (error) => demo.pageErrors.push(error.message));
  const failed = [];
  page.on('requestfailed', (request) => failed.push(request.url()));
  const answers = [];
  recordAnswers(page, url, answers);
  await page.goto(`${url}lesson.html`, { waitUntil: 'load' });
  const pictures = await page.$$eval('img', (images) => images.map((i) => ({ src: i.getAttribute('src'),
                                                                             width: i.naturalWidth })));
  return { demo, answers, failed, pictures };
}

// The README shows each set-up file as it is, so that what a reader copies is what was tested.
test('the README shows the set-up files as they are', async () => {
  const readme = await readFile(path.join(repoRoot, 'README.md'), 'utf8');
  for (const file of ['nginx/phong-demo.conf', 'apache/phong-demo.conf', 'apache/.htaccess']) {
    const text = await readFile(path.join(hostingDir, file), 'utf8');
    const indented = text.trimEnd().split('\n').map((line) => (line ? `    ${line}` : '')).join('\n');
    assert.ok(readme.includes(indented), `README.md does not show web/hosting/${file} as it is`);
  }
});
