// The built site served by the servers a teacher would use, from the set-up files of
// web/hosting/ that the README shows: Debian's nginx and Apache, and Python's http.server.
// Under each, the page draws its first picture, the editor opens, and the lesson page shows
// its pictures, without a console error. Under nginx and Apache each file also comes in the
// encoding the browser asked for, with its own type: Brotli from 127.0.0.1, and gzip from a
// name of the local network (Chromium asks for Brotli only over https or from the machine
// itself); and a second visit costs a 304 per file. Besides, without a browser: what nginx and
// Apache send for requests a browser seldom makes, the README's recopy of a rebuilt site into
// the server's folder, and that no server reaches a folder beside the site.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { chmod, copyFile, mkdir, mkdtemp, readdir, readFile, rm, stat, utimes, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { build, DemoPage, launchBrowser, repoRoot } from './demo-page.mjs';
import { expectLike } from './reference-pictures.mjs';
import { hostingDir, runLines, siteCopyLines, startApache, startNginx, startPlainServer,
         startProjectServer } from './web-servers.mjs';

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

// One GET of `target` as written (".." and all, which fetch would resolve away), with
// `headers`; resolves to { status, headers, body } with the body as it came, undecoded.
function rawGet(url, target, headers = {}) {
  const { hostname, port } = new URL(url);
  return new Promise((resolve, reject) => {
    http.get({ hostname, port, path: target, headers: { Connection: 'close', ...headers } }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const octetStream = /^application\/octet-stream/;
const html = /^text\/html/;
// Requests of the built site, and what must come: the bytes of the site's file `sent`, in
// `encoding` (none: as it is), with a type that matches `type`. Every answer for a file that
// has copies says that it depends on Accept-Encoding, the answers without an encoding too.
const requests = [
  { file: 'package.data', asked: '', sent: 'package.data', type: octetStream },
  { file: 'package.data', asked: 'gzip, deflate, br', sent: 'package.data.br', encoding: 'br', type: octetStream },
  { file: 'package.data', asked: 'br;q=0, gzip', sent: 'package.data.gz', encoding: 'gzip', type: octetStream },
  { file: 'package.data', asked: 'gzip;q=0, br;q=0', sent: 'package.data', type: octetStream },
  { file: 'index.html', asked: 'identity', sent: 'index.html', type: html },
  { file: 'index.html', asked: 'GZIP', sent: 'index.html.gz', encoding: 'gzip', type: html },
  // A copy asked for by its own name is a file like any other, not a page to decode.
  { file: 'index.html.gz', asked: 'gzip, br', sent: 'index.html.gz', type: /^application\// },
  { file: 'index.html.br', asked: 'gzip, br', sent: 'index.html.br', type: /^application\// },
];

test('what nginx and Apache send for each kind of request', async (t) => {
  for (const [name, start] of [['nginx', startNginx], ['Apache', startApache]]) {
    const server = await start();
    try {
      for (const { file, asked, sent, encoding, type } of requests) {
        await t.test(`${name}: ${file} for ${JSON.stringify(asked)}`, async () => {
          const answer = await rawGet(server.url, `/${file}`, asked ? { 'Accept-Encoding': asked } : {});
          assert.equal(answer.status, 200);
          assert.equal(answer.headers['content-encoding'], encoding);
          assert.match(answer.headers['content-type'] ?? '', type);
          assert.ok(answer.body.equals(await readFile(path.join(build.siteDir, sent))), `the bytes of ${sent}`);
          if (siteFiles.has(`${file}.br`) || siteFiles.has(`${file}.gz`)) {
            assert.match(answer.headers.vary ?? '', /accept-encoding/i);
          }
        });
      }
    } finally {
      await server.stop();
    }
  }
});

// The README's lines that put the site into the server's folder, run as a user would type
// them, with the site `site` and the server's folder `served` in place of the README's.
async function recopy(lines, site, served) {
  await runLines(lines, [['build-web/site/', `${site}/`], ['web/hosting/', `${hostingDir}/`],
                         ['/var/www/phong-demo', served]], repoRoot);
}

// A small site as a build leaves it, in `dir`: a page, a lesson picture and the program, the
// two last with their compressed copies; made as under umask 027 (files 640, folders 750),
// all dated a year back, as files that did not change since.
const picture = { before: Buffer.from('picture of the old lesson '.repeat(2000)),
                  after: Buffer.from('the changed picture '.repeat(1000)) };
const program = Buffer.from('the unchanged program '.repeat(4000));
const yearBack = new Date(Date.now() - 365 * 24 * 3600 * 1000);
async function writeSmallSite(dir) {
  await mkdir(path.join(dir, 'lighting'), { recursive: true, mode: 0o750 });
  const files = { 'index.html': Buffer.from('<!doctype html><title>Small</title>\n'),
                  'lighting/picture.png': picture.before, 'PhongDemo.wasm': program };
  for (const name of ['lighting/picture.png', 'PhongDemo.wasm']) {
    files[`${name}.br`] = zlib.brotliCompressSync(files[name]);
    files[`${name}.gz`] = zlib.gzipSync(files[name]);
  }
  for (const [name, data] of Object.entries(files)) {
    await writeFile(path.join(dir, name), data, { mode: 0o640 });
    await utimes(path.join(dir, name), yearBack, yearBack);
  }
  await chmod(dir, 0o750);
}

// What a rebuild does after a lesson picture changed: the picture written anew, and its
// copies, no longer worth keeping, removed.
async function rebuildSmallSite(dir) {
  await writeFile(path.join(dir, 'lighting/picture.png'), picture.after, { mode: 0o640 });
  for (const suffix of ['.br', '.gz']) await rm(path.join(dir, `lighting/picture.png${suffix}`));
}

// The files under `dir`, relative to it, sorted.
async function listing(dir) {
  const entries = await readdir(dir, { recursive: true, withFileTypes: true });
  return entries.filter((entry) => entry.isFile())
    .map((entry) => path.relative(dir, path.join(entry.parentPath ?? entry.path, entry.name))).sort();
}

test("the README's recopy makes the server's folder the site, after a rebuild too", async (t) => {
  const lines = siteCopyLines(await readFile(path.join(repoRoot, 'README.md'), 'utf8'), 'build-web/site/');
  for (const [name, start] of [['nginx', startNginx], ['Apache', startApache]]) {
    const work = await mkdtemp(path.join(os.tmpdir(), 'phong-recopy-'));
    await chmod(work, 0o755);
    const site = path.join(work, 'site');
    const served = path.join(work, 'www', 'phong-demo');
    await writeSmallSite(site);
    await recopy(lines[name], site, served);
    const server = await start({ site: served });
    try {
      const best = { 'Accept-Encoding': 'gzip, deflate, br' };
      const first = await rawGet(server.url, '/PhongDemo.wasm', best);
      await t.test(`${name}: a site made under umask 027 is served`, async () => {
        for (const file of ['/', '/lighting/picture.png', '/PhongDemo.wasm']) {
          assert.equal((await rawGet(server.url, file, best)).status, 200, file);
        }
      });

      await rebuildSmallSite(site);
      await recopy(lines[name], site, served);
      await t.test(`${name}: the folder holds what the site holds, and nothing more`, async () => {
        const extra = name === 'Apache' ? ['.htaccess'] : [];
        assert.deepEqual(await listing(served), [...await listing(site), ...extra].sort());
        const answer = await rawGet(server.url, '/lighting/picture.png', best);
        assert.equal(answer.headers['content-encoding'], undefined);
        assert.ok(answer.body.equals(picture.after), 'the changed picture');
      });
      await t.test(`${name}: an unchanged file keeps its time, and its validator`, async () => {
        assert.equal((await stat(path.join(served, 'PhongDemo.wasm'))).mtimeMs,
                     (await stat(path.join(site, 'PhongDemo.wasm'))).mtimeMs);
        assert.equal(first.status, 200);
        const again = await rawGet(server.url, '/PhongDemo.wasm', { ...best, 'If-None-Match': first.headers.etag });
        assert.equal(again.status, 304);
      });
    } finally {
      await server.stop();
      await rm(work, { recursive: true, force: true });
    }
  }
});

// A request that climbs out of the site must not reach a folder beside it whose name starts
// with the site's: served from .../site, nothing of .../site-old comes out.
test('no server reaches a folder beside the site', async (t) => {
  const servers = [['nginx', startNginx], ['Apache', startApache], ["Python's http.server", startPlainServer],
                   ['web/serve.mjs', startProjectServer]];
  const targets = ['/../site-old/index.html', '/%2e%2e/site-old/index.html', '/..%2fsite-old/index.html',
                   '/%2E%2E%2Fsite-old%2Findex.html', '/.%2e/site-old/index.html', '/./../site-old/'];
  for (const [name, start] of servers) {
    const work = await mkdtemp(path.join(os.tmpdir(), 'phong-beside-'));
    await chmod(work, 0o755);
    for (const [folder, text] of [['site', 'THE SITE'], ['site-old', 'THE OLD SITE']]) {
      await mkdir(path.join(work, folder), { mode: 0o755 });
      await writeFile(path.join(work, folder, 'index.html'), `<!doctype html><p>${text}</p>\n`, { mode: 0o644 });
    }
    await copyFile(path.join(hostingDir, 'apache', '.htaccess'), path.join(work, 'site', '.htaccess'));
    const server = await start({ site: path.join(work, 'site') });
    try {
      await t.test(`${name}: the site itself is served`, async () => {
        assert.match((await rawGet(server.url, '/index.html')).body.toString(), /THE SITE/);
      });
      for (const target of targets) {
        await t.test(`${name}: ${target}`, async () => {
          const answer = await rawGet(server.url, target);
          assert.doesNotMatch(answer.body.toString(), /THE OLD SITE/, `status ${answer.status}`);
        });
      }
    } finally {
      await server.stop();
      await rm(work, { recursive: true, force: true });
    }
  }
});
