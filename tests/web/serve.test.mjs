// The page's static server (web/serve.mjs) and the compressed copies of web/compress.mjs: the
// files of its folders, in order, with the content types the browser needs, compressed when
// the client takes it, revalidated with a 304, nothing outside the folders, and a status for
// every request it cannot answer while it goes on serving.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { once } from 'node:events';
import { chmod, copyFile, mkdtemp, mkdir, readFile, rm, symlink, truncate, utimes, writeFile } from 'node:fs/promises';
import { request } from 'node:http';
import { connect } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { compressSite } from '../../web/compress.mjs';
import { startServer } from '../../web/serve.mjs';

const serveScript = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));
// A script that compresses well, as the site's scripts do.
const script = 'const light = { ambient: 0.2, diffuse: 0.6, specular: 0.9 };\n'.repeat(400);

let work;
let site;
let served;
let compressed;
before(async () => {
  // work/secret.txt lies beside the served folders, which must not reach it.
  work = await mkdtemp(path.join(os.tmpdir(), 'phong-serve-'));
  site = path.join(work, 'site');
  await mkdir(path.join(work, 'overlay'));
  await mkdir(site);
  await writeFile(path.join(work, 'secret.txt'), 'secret');
  await writeFile(path.join(site, 'index.html'), '<p>site</p>');
  await writeFile(path.join(site, 'PhongDemo.wasm'), 'wasm');
  await writeFile(path.join(site, 'package.js'), 'site package');
  await writeFile(path.join(site, 'page.js'), script);
  await writeFile(path.join(site, 'noise.bin'), randomBytes(4096));  // gains nothing
  await writeFile(path.join(site, 'rebuilt.js'), script);
  await writeFile(path.join(site, 'gone.js.gz'), 'the copy of a file no longer built');
  await writeFile(path.join(work, 'overlay', 'package.js'), 'overlay package');
  await symlink('/etc', path.join(site, 'etc-link'));
  await symlink('../secret.txt', path.join(site, 'secret-link'));
  await symlink('page.js', path.join(site, 'inner-link'));
  compressed = await compressSite(site);
  // rebuilt.js changed after its copies were written: they are stale.
  const later = new Date(Date.now() + 60000);
  await utimes(path.join(site, 'rebuilt.js'), later, later);
  served = await startServer({ roots: [path.join(work, 'overlay'), site] });
});
after(async () => {
  served?.server.close();
  await rm(work, { recursive: true, force: true });
});

// A request for a raw path (not normalised by a URL parser on this side) to the server at
// `url`; resolves to its status, headers and body.
function get(rawPath, { headers = {}, method = 'GET', url = served.url } = {}) {
  const { port } = new URL(url);
  return new Promise((resolve, reject) => {
    request({ host: '127.0.0.1', port, path: rawPath, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({
        status: response.statusCode,
        headers: response.headers,
        type: response.headers['content-type'],
        bytes: Buffer.concat(chunks),
        body: Buffer.concat(chunks).toString(),
      }));
    }).on('error', reject).end();
  });
}

// The status line of the answer to `requestLine`, sent as it is over a fresh connection.
function rawStatusLine(requestLine) {
  return new Promise((resolve, reject) => {
    const socket = connect(new URL(served.url).port, '127.0.0.1', () => {
      socket.write(`${requestLine}\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
    });
    let text = '';
    socket.on('data', (chunk) => { text += chunk; });
    socket.on('end', () => resolve(text.split('\r\n')[0]));
    socket.on('error', reject);
  });
}

function decode(encoding, bytes) {
  if (encoding === 'br') return zlib.brotliDecompressSync(bytes);
  if (encoding === 'gzip') return zlib.gunzipSync(bytes);
  return bytes;
}

test('it listens on the loopback address and serves the site', async () => {
  assert.match(served.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  const { status, type, body } = await get('/');
  assert.deepEqual({ status, type, body }, { status: 200, type: 'text/html; charset=utf-8', body: '<p>site</p>' });
});

test('each file goes with the content type the browser needs', async () => {
  // application/wasm lets the browser compile the program while it downloads.
  assert.equal((await get('/PhongDemo.wasm')).type, 'application/wasm');
  assert.equal((await get('/package.js')).type, 'text/javascript; charset=utf-8');
});

test('an earlier folder takes the place of a later one', async () => {
  assert.equal((await get('/package.js')).body, 'overlay package');
});

test('nothing outside the folders is served, by a path or by a link', async () => {
  for (const rawPath of ['/../secret.txt', '/%2e%2e/secret.txt', '/..%2fsecret.txt', '/missing.js',
                         '/etc-link/passwd', '/secret-link']) {
    const { status, body } = await get(rawPath);
    assert.equal(status, 404, rawPath);
    assert.notEqual(body, 'secret', rawPath);
    assert.doesNotMatch(body, /root:/, rawPath);
  }
  // A link that stays inside is followed.
  assert.equal((await get('/inner-link')).body, script);
});

test('a malformed request gets its status, and the server goes on', async () => {
  const cases = [
    ['GET // HTTP/1.1', 400],  // what a browser sends for http://127.0.0.1:8080//
    ['GET //[ HTTP/1.1', 400],
    ['GET http://[::1]:99999/ HTTP/1.1', 400],
    ['GET /%zz HTTP/1.1', 400],
    ['GET /page.js%00.html HTTP/1.1', 400],
    ['GET * HTTP/1.1', 400],
    ['POST /index.html HTTP/1.1', 405],
  ];
  for (const [line, status] of cases) {
    assert.match(await rawStatusLine(line), new RegExp(`^HTTP/1\\.1 ${status} `), line);
    assert.equal((await get('/')).status, 200, `after ${line}`);
  }
  // The absolute form names a file as the origin form does.
  assert.match(await rawStatusLine('GET http://127.0.0.1/index.html HTTP/1.1'), /^HTTP\/1\.1 200 /);
});

test('a file that cannot be read gets 403, 404 or 500, and the server goes on', async () => {
  // The server runs as a user other than the file's owner: as root it could read anything.
  // That user may not reach the repository, so it runs a copy of the server, beside the folder.
  const work = await mkdtemp(path.join(os.tmpdir(), 'phong-serve-unreadable-'));
  const dir = path.join(work, 'site');
  const server = { process: null };
  try {
    await chmod(work, 0o755);
    await mkdir(dir, { mode: 0o755 });
    await copyFile(serveScript, path.join(work, 'serve.mjs'));
    await writeFile(path.join(dir, 'index.html'), 'index');
    await writeFile(path.join(dir, 'locked.txt'), 'locked');
    await chmod(path.join(dir, 'locked.txt'), 0o000);
    await symlink('nowhere.txt', path.join(dir, 'dangling.txt'));  // as a file removed
    await symlink('loop.txt', path.join(dir, 'loop.txt'));
    const command = [process.execPath, path.join(work, 'serve.mjs'), '--port', '0', dir];
    if (process.getuid() === 0) command.unshift('setpriv', '--reuid=65534', '--regid=65534', '--clear-groups');
    server.process = spawn(command[0], command.slice(1), { stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    server.process.stdout.on('data', (chunk) => { stdout += chunk; });
    server.process.stderr.on('data', () => {});
    while (!/served at (\S+)/.test(stdout)) {
      await Promise.race([once(server.process.stdout, 'data'), once(server.process, 'exit').then(() => {
        throw new Error(`the server ended: ${stdout}`);
      })]);
    }
    const url = /served at (\S+)/.exec(stdout)[1];
    for (const [rawPath, status] of [['/locked.txt', 403], ['/dangling.txt', 404], ['/loop.txt', 500]]) {
      assert.equal((await get(rawPath, { url })).status, status, rawPath);
      assert.equal((await get('/', { url })).body, 'index', `after ${rawPath}`);
    }
  } finally {
    server.process?.kill();
    await rm(work, { recursive: true, force: true });
  }
});

test('a file cut short while it is sent ends the connection, and the server goes on', async () => {
  const big = path.join(site, 'big.bin');
  const size = 32 * 1024 * 1024;  // far more than the connection's buffers hold
  await writeFile(big, Buffer.alloc(size, 7));
  // A response that looked complete would leave the client waiting on a connection kept
  // alive; for this test that wait would be much longer than the test's own bound.
  const keepAlive = served.server.keepAliveTimeout;
  served.server.keepAliveTimeout = 10 * 60 * 1000;
  try {
    const outcome = await new Promise((resolve, reject) => {
      const client = request({ host: '127.0.0.1', port: new URL(served.url).port, path: '/big.bin' });
      client.on('response', async (response) => {
        response.pause();  // the server is stopped mid-file by the full connection
        await truncate(big, 0);
        let received = 0;
        response.on('data', (chunk) => { received += chunk.length; });
        response.on('end', () => resolve({ received, complete: response.complete }));
        response.on('error', () => resolve({ received, complete: false }));
        response.resume();
      });
      client.on('error', reject);
      client.setTimeout(60000, () => reject(new Error('the connection stayed open')));
      client.end();
    });
    assert.equal(outcome.complete, false);
    assert.ok(outcome.received < size, `${outcome.received} bytes`);
    assert.equal((await get('/')).status, 200);
  } finally {
    served.server.keepAliveTimeout = keepAlive;
    await rm(big, { force: true });
  }
});

test('copies are written beside the files that gain from them, and stale ones are not sent', async () => {
  assert.deepEqual(compressed, ['page.js.br', 'page.js.gz', 'rebuilt.js.br', 'rebuilt.js.gz']);
  // noise.bin and the 11 bytes of index.html would not shrink; gone.js.gz lost its file.
  assert.equal((await get('/gone.js.gz')).status, 404);
  const cases = [
    // [path, Accept-Encoding (undefined: none sent), encoding expected]
    ['/page.js', 'br', 'br'],
    ['/page.js', 'gzip', 'gzip'],
    ['/page.js', 'gzip, deflate, br, zstd', 'br'],  // Chromium's
    ['/page.js', 'gzip, deflate', 'gzip'],
    ['/page.js', 'br;q=0, gzip', 'gzip'],
    ['/page.js', 'gzip;q=0.8, br;q=0.5', 'gzip'],
    ['/page.js', 'GZIP;Q=1, identity;q=0.5', 'gzip'],
    ['/page.js', '*', 'br'],
    ['/page.js', '*;q=0.5, identity', 'identity'],
    ['/page.js', 'identity', 'identity'],
    ['/page.js', 'deflate', 'identity'],
    ['/page.js', 'br;q=0, gzip;q=0', 'identity'],
    ['/page.js', '', 'identity'],
    ['/page.js', undefined, 'identity'],
    ['/noise.bin', 'br, gzip', 'identity'],
    ['/rebuilt.js', 'br, gzip', 'identity'],
  ];
  for (const [rawPath, accept, encoding] of cases) {
    const name = `${rawPath} with ${accept}`;
    const headers = accept === undefined ? {} : { 'Accept-Encoding': accept };
    const { status, headers: answer, bytes } = await get(rawPath, { headers });
    assert.equal(status, 200, name);
    assert.equal(answer['content-encoding'], encoding === 'identity' ? undefined : encoding, name);
    assert.equal(Number(answer['content-length']), bytes.length, name);
    assert.equal(answer.vary, rawPath === '/page.js' ? 'Accept-Encoding' : undefined, name);
    assert.deepEqual(decode(encoding, bytes), await readFile(path.join(site, rawPath)), name);
    assert.equal(answer['content-type'], rawPath.endsWith('.js') ? 'text/javascript; charset=utf-8'
                                                                 : 'application/octet-stream', name);
    const head = await get(rawPath, { headers, method: 'HEAD' });
    assert.equal(head.headers['content-length'], answer['content-length'], `HEAD ${name}`);
    assert.equal(head.headers.etag, answer.etag, `HEAD ${name}`);
    assert.equal(head.bytes.length, 0, `HEAD ${name}`);
  }
});

test('a repeated request is answered 304 while the file is unchanged', async () => {
  const first = {};
  for (const encoding of ['br', 'gzip', 'identity']) {
    first[encoding] = (await get('/page.js', { headers: { 'Accept-Encoding': encoding } })).headers;
    assert.match(first[encoding].etag, /^"[^"]+"$/, 'a strong tag');
    assert.equal(first[encoding]['cache-control'], 'no-cache');
  }
  assert.equal(new Set(Object.values(first).map((h) => h.etag)).size, 3, 'one tag per encoding');
  const lastModified = first.identity['last-modified'];
  const hourBefore = new Date(Date.parse(lastModified) - 3600000).toUTCString();
  const cases = [
    // [Accept-Encoding, conditions, status expected]
    ['br', { 'If-None-Match': first.br.etag }, 304],
    ['br', { 'If-None-Match': first.gzip.etag }, 200],
    ['gzip', { 'If-None-Match': `"elsewhere", ${first.gzip.etag}` }, 304],
    ['identity', { 'If-None-Match': `W/${first.identity.etag}` }, 304],
    ['identity', { 'If-None-Match': '"elsewhere"' }, 200],
    ['identity', { 'If-Modified-Since': lastModified }, 304],
    ['identity', { 'If-Modified-Since': hourBefore }, 200],
    ['identity', { 'If-None-Match': '"elsewhere"', 'If-Modified-Since': lastModified }, 200],
  ];
  for (const [encoding, conditions, status] of cases) {
    const name = `${encoding} with ${JSON.stringify(conditions)}`;
    const { status: got, headers, bytes } = await get('/page.js', {
      headers: { 'Accept-Encoding': encoding, ...conditions } });
    assert.equal(got, status, name);
    assert.equal(headers.etag, first[encoding].etag, name);
    if (status === 304) assert.equal(bytes.length, 0, name);
  }
  // A file rewritten gets a new tag, and the old one no longer matches.
  const changing = path.join(site, 'changing.txt');
  await writeFile(changing, 'first build');
  const { etag } = (await get('/changing.txt')).headers;
  await writeFile(changing, 'second build, longer');
  const again = await get('/changing.txt', { headers: { 'If-None-Match': etag } });
  assert.deepEqual([again.status, again.body], [200, 'second build, longer']);
});
