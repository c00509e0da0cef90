// The page's static server (web/serve.mjs): the files of its folders, in order, with the
// content types the browser needs, and nothing outside them.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { request } from 'node:http';

import { startServer } from '../../web/serve.mjs';

let work;
let served;
before(async () => {
  // work/secret.txt lies beside the served folders, which must not reach it.
  work = await mkdtemp(path.join(os.tmpdir(), 'phong-serve-'));
  await mkdir(path.join(work, 'overlay'));
  await mkdir(path.join(work, 'site'));
  await writeFile(path.join(work, 'secret.txt'), 'secret');
  await writeFile(path.join(work, 'site', 'index.html'), '<p>site</p>');
  await writeFile(path.join(work, 'site', 'PhongDemo.wasm'), 'wasm');
  await writeFile(path.join(work, 'site', 'package.js'), 'site package');
  await writeFile(path.join(work, 'overlay', 'package.js'), 'overlay package');
  served = await startServer({ roots: [path.join(work, 'overlay'), path.join(work, 'site')] });
});
after(async () => {
  served?.server.close();
  await rm(work, { recursive: true, force: true });
});

// GET of a raw request path (not normalised by a URL parser on this side).
function get(rawPath) {
  const { port } = new URL(served.url);
  return new Promise((resolve, reject) => {
    request({ host: '127.0.0.1', port, path: rawPath }, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, type: response.headers['content-type'], body }));
    }).on('error', reject).end();
  });
}

test('it listens on the loopback address and serves the site', async () => {
  assert.match(served.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  assert.deepEqual(await get('/'), { status: 200, type: 'text/html; charset=utf-8', body: '<p>site</p>' });
});

test('each file goes with the content type the browser needs', async () => {
  // application/wasm lets the browser compile the program while it downloads.
  assert.equal((await get('/PhongDemo.wasm')).type, 'application/wasm');
  assert.equal((await get('/package.js')).type, 'text/javascript; charset=utf-8');
});

test('an earlier folder takes the place of a later one', async () => {
  assert.equal((await get('/package.js')).body, 'overlay package');
});

test('nothing outside the folders is served', async () => {
  for (const rawPath of ['/../secret.txt', '/%2e%2e/secret.txt', '/..%2fsecret.txt', '/missing.js', '/%zz']) {
    const { status, body } = await get(rawPath);
    assert.equal(status, 404, rawPath);
    assert.notEqual(body, 'secret', rawPath);
  }
});
