// The site as one archive (build-web/phong-demo-site.tar.gz and .zip, scripts/web.sh --archive):
// every file of the site and of web/hosting/, in one folder; unpacked with the tools a teacher
// has and served, the demo's first picture; and its README.txt's recipes followed with only
// the unpacked folder, under Debian's nginx and Apache.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { chmod, mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { startServer } from '../../web/serve.mjs';
import { build, DemoPage, launchBrowser } from './demo-page.mjs';
import { expectLike } from './reference-pictures.mjs';
import { hostingDir, runLines, siteCopyLines, startApache, startNginx } from './web-servers.mjs';

const run = promisify(execFile);
const folder = 'phong-demo';  // what the archive unpacks into
// Where each file of the archive's folder comes from: the site, and web/hosting/ but for its
// README.txt, which is the folder's own.
const sources = [['site', build.siteDir], ['hosting', hostingDir]];

// The files under `dir`, as paths relative to it, sorted.
async function filesUnder(dir) {
  const entries = await readdir(dir, { recursive: true, withFileTypes: true });
  return entries.filter((entry) => entry.isFile())
    .map((entry) => path.relative(dir, path.join(entry.parentPath ?? entry.path, entry.name))).sort();
}

// How each archive is listed and unpacked into a folder, with Debian's tar and unzip.
const archives = {
  'tar.gz': { list: ['tar', ['-tzf']], unpack: (file, dir) => run('tar', ['-xzf', file, '-C', dir]) },
  zip: { list: ['unzip', ['-Z1']], unpack: (file, dir) => run('unzip', ['-q', file, '-d', dir]) },
};

let chromium;
let work;
before(async () => {
  chromium = await launchBrowser();
  work = await mkdtemp(path.join(os.tmpdir(), 'phong-archive-'));
});
after(async () => {
  await chromium?.close();
  await rm(work, { recursive: true, force: true });
});

// Serves `dir` with python3's own server, as the page tells a student with only the site
// folder to; resolves to { url, close }.
async function servedByPython(dir) {
  const child = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'],
                      { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
  let printed = '';
  child.stderr.on('data', () => {});
  await new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      printed += chunk;
      if (/port \d+/.test(printed)) resolve();
    });
    child.once('exit', (code) => reject(new Error(`python3 -m http.server ended (${code}): ${printed}`)));
  });
  return {
    url: `http://127.0.0.1:${/port (\d+)/.exec(printed)[1]}/`,
    close: async () => {
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill();
      await exited;
    },
  };
}

// The answer to a GET of `url` with `headers`, as { headers, body } (the body undecoded).
function getWith(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('each archive holds every file of the site and of the set-ups in one folder, in order, byte for byte', async () => {
  // [name in the folder, the file it is]
  const expected = [['README.txt', path.join(hostingDir, 'README.txt')]];
  for (const [name, dir] of sources) {
    for (const file of await filesUnder(dir)) {
      if (file !== 'README.txt') expected.push([`${name}/${file}`, path.join(dir, file)]);
    }
  }
  expected.sort(([a], [b]) => (a < b ? -1 : 1));
  const names = expected.map(([name]) => name);
  for (const name of ['site/package.data.br', 'site/index.html', 'hosting/apache/.htaccess',
                      'hosting/nginx/phong-demo.conf']) {
    assert.ok(names.includes(name), name);
  }
  for (const [format, { list: [command, args], unpack }] of Object.entries(archives)) {
    const file = `${build.siteArchive}.${format}`;
    const { stdout } = await run(command, [...args, file], { maxBuffer: 1 << 20 });
    assert.deepEqual(stdout.trimEnd().split('\n'), names.map((name) => `${folder}/${name}`), format);
    const dir = await mkdtemp(path.join(work, `${format}-`));
    await unpack(file, dir);
    for (const [name, source] of expected) {
      assert.ok((await readFile(path.join(dir, folder, name))).equals(await readFile(source)), `${format}: ${name}`);
    }
  }
});

test('unpacked and served, each archive gives the first picture', async () => {
  // The project's server sends the compressed copies of what it unpacked; python's sends the
  // files as they are.
  const servers = [
    ['tar.gz', async (dir) => {
      const { url, server } = await startServer({ roots: [dir] });
      return { url, close: () => new Promise((resolve) => server.close(resolve)) };
    }, 'br'],
    ['zip', servedByPython, undefined],
  ];
  for (const [format, serve, encoding] of servers) {
    const dir = await mkdtemp(path.join(work, `served-${format}-`));
    await archives[format].unpack(`${build.siteArchive}.${format}`, dir);
    const served = await serve(path.join(dir, folder, 'site'));
    try {
      const { headers } = await getWith(`${served.url}package.data`, { 'Accept-Encoding': 'br' });
      assert.equal(headers['content-encoding'], encoding, format);
      const demo = await DemoPage.open(chromium.browser, served.url);
      expectLike(await demo.picture(), 'default-view');
      assert.deepEqual(demo.pageErrors, [], format);
      await demo.page.close();
    } finally {
      await served.close();
    }
  }
});

// A teacher with only the archive: unpacked, its README.txt's lines put the site into the
// server's folder, and the server runs from the set-up files of its hosting/.
test("with only the archive, README.txt's recipes serve the site's copies", async (t) => {
  const dir = await mkdtemp(path.join(work, 'recipes-'));
  await archives['tar.gz'].unpack(`${build.siteArchive}.tar.gz`, dir);
  const unpacked = path.join(dir, folder);
  const lines = siteCopyLines(await readFile(path.join(unpacked, 'README.txt'), 'utf8'), 'site/');
  for (const [name, start] of [['nginx', startNginx], ['Apache', startApache]]) {
    await t.test(name, async () => {
      const served = await mkdtemp(path.join(os.tmpdir(), 'phong-recipe-'));
      await chmod(served, 0o755);
      const root = path.join(served, 'www', 'phong-demo');
      await runLines(lines[name], [['/var/www/phong-demo', root]], unpacked);
      const server = await start({ site: root, hosting: path.join(unpacked, 'hosting') });
      try {
        const { headers, body } = await getWith(`${server.url}package.data`, { 'Accept-Encoding': 'br' });
        assert.equal(headers['content-encoding'], 'br');
        assert.match(headers['content-type'] ?? '', /^application\/octet-stream/);
        assert.ok(body.equals(await readFile(path.join(build.siteDir, 'package.data.br'))));
      } finally {
        await server.stop();
        await rm(served, { recursive: true, force: true });
      }
    });
  }
});
