// The site as one archive (build-web/phong-demo-site.tar.gz and .zip, scripts/web.sh --archive):
// every file of the site, in one folder, and unpacked with the tools a teacher has and served,
// the demo's first picture.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { startServer } from '../../web/serve.mjs';
import { build, DemoPage, launchBrowser } from './demo-page.mjs';
import { expectLike } from './reference-pictures.mjs';

const run = promisify(execFile);
const folder = 'phong-demo';  // what the archive unpacks into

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

// The headers of the answer to a GET of `url` that takes Brotli.
function headersOf(url) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { 'Accept-Encoding': 'br' } }, (response) => {
      response.resume();
      response.on('end', () => resolve(response.headers));
    }).on('error', reject);
  });
}

test('each archive holds every file of the site in one folder, in order, byte for byte', async () => {
  const site = await filesUnder(build.siteDir);
  assert.ok(site.includes('package.data.br') && site.includes('index.html'), site.join(' '));
  for (const [format, { list: [command, args], unpack }] of Object.entries(archives)) {
    const file = `${build.siteArchive}.${format}`;
    const { stdout } = await run(command, [...args, file], { maxBuffer: 1 << 20 });
    assert.deepEqual(stdout.trimEnd().split('\n'), site.map((name) => `${folder}/${name}`), format);
    const dir = await mkdtemp(path.join(work, `${format}-`));
    await unpack(file, dir);
    for (const name of site) {
      assert.ok((await readFile(path.join(dir, folder, name))).equals(await readFile(path.join(build.siteDir, name))),
                `${format}: ${name}`);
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
    const served = await serve(path.join(dir, folder));
    try {
      assert.equal((await headersOf(`${served.url}package.data`))['content-encoding'], encoding, format);
      const demo = await DemoPage.open(chromium.browser, served.url);
      expectLike(await demo.picture(), 'default-view');
      assert.deepEqual(demo.pageErrors, [], format);
      await demo.page.close();
    } finally {
      await served.close();
    }
  }
});
