// The page's static server (web/serve.mjs) and the compressed copies of web/compress.mjs: the
// files of its folders, in order, with the content types the browser needs, compressed when
// the client takes it and the copy is its file's, revalidated with a 304, nothing outside the
// folders, a status for every request it cannot answer while it goes on serving, the address
// it is told, and bounds on clients that stall.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { once } from 'node:events';
import { chmod, copyFile, mkdtemp, mkdir, readFile, rm, symlink, truncate, utimes, writeFile } from 'node:fs/promises';
import { request } from 'node:http';
import { connect } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

import { compressSite } from '../../web/compress.mjs';
import { startServer } from '../../web/serve.mjs';

const serveScript = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));
const webScript = fileURLToPath(new URL('../../scripts/web.sh', import.meta.url));
// A script that compresses well, as the site's scripts do.
const script = 'const light = { ambient: 0.2, diffuse: 0.6, specular: 0.9 };\n'.repeat(400);

let work;
let site;
let served;
let compressed;
before(async () => {
  // work/secret.txt lies beside the served folders, which must not reach it, and so does
  // work/overlay-old, whose name begins with the name of the first folder served.
  work = await mkdtemp(path.join(os.tmpdir(), 'phong-serve-'));
  site = path.join(work, 'site');
  await mkdir(path.join(work, 'overlay'));
  await mkdir(site);
  await mkdir(path.join(work, 'overlay-old'));
  await writeFile(path.join(work, 'secret.txt'), 'secret');
  await writeFile(path.join(work, 'overlay-old', 'index.html'), 'secret');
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
  await symlink('../overlay-old/index.html', path.join(site, 'sibling-link'));
  await symlink('page.js', path.join(site, 'inner-link'));
  compressed = await compressSite(site);
  // rebuilt.js changed after its copies were written: they are stale.
  await writeFile(path.join(site, 'rebuilt.js'), script.replace(/light/g, 'lamp'));
  served = await startServer({ roots: [path.join(work, 'overlay'), site] });
});
after(async () => {
  served?.server.close();
  await rm(work, { recursive: true, force: true });
});

// A request for a raw path (not normalised by a URL parser on this side) to the server at
// `url`, from the local address `from` when given; resolves to its status, headers and body.
function get(rawPath, { headers = {}, method = 'GET', url = served.url, from = undefined } = {}) {
  const { hostname, port } = new URL(url);
  return new Promise((resolve, reject) => {
    request({ host: hostname, port, path: rawPath, method, headers, localAddress: from }, (response) => {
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

// Runs `command` with `args`; resolves once it prints the address it serves at, to that
// address, the process and what it printed so far ({ stdout, stderr }, kept up to date).
async function startCommand(command, args) {
  const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  const printed = { stdout: '', stderr: '' };
  child.stdout.on('data', (chunk) => { printed.stdout += chunk; });
  child.stderr.on('data', (chunk) => { printed.stderr += chunk; });
  const ended = once(child, 'exit').then(([code]) => {
    throw new Error(`${command} ended (${code}): ${printed.stdout}${printed.stderr}`);
  });
  ended.catch(() => {});  // seen by waitFor; after that the end is the caller's
  const waitFor = async (pattern) => {
    while (!pattern.test(printed.stdout)) await Promise.race([once(child.stdout, 'data'), ended]);
  };
  await waitFor(/served at (\S+)/);
  return { url: /served at (\S+)/.exec(printed.stdout)[1], process: child, printed, waitFor };
}

// Ends a process started by startCommand, and waits until it is gone.
async function stopCommand(started) {
  if (!started || started.process.exitCode !== null || started.process.signalCode !== null) return;
  const exited = once(started.process, 'exit');
  started.process.kill();
  await exited;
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
                         '/etc-link/passwd', '/secret-link', '/../overlay-old/index.html', '/sibling-link']) {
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

test('a file that cannot be read gets 403 or 404, and the server goes on', async () => {
  // The server runs as a user other than the file's owner: as root it could read anything.
  // That user may not reach the repository, so it runs a copy of the server, beside the folder.
  const work = await mkdtemp(path.join(os.tmpdir(), 'phong-serve-unreadable-'));
  const dir = path.join(work, 'site');
  let server;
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
    server = await startCommand(command[0], command.slice(1));
    const { url } = server;
    for (const [rawPath, status] of [['/locked.txt', 403], ['/dangling.txt', 404], ['/loop.txt', 404]]) {
      assert.equal((await get(rawPath, { url })).status, status, rawPath);
      assert.equal((await get('/', { url })).body, 'index', `after ${rawPath}`);
    }
    // None of these is a fault of the server's, worth a line in its log.
    assert.equal(server.printed.stderr, '');
  } finally {
    await stopCommand(server);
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
  // The same time in the two obsolete forms of an HTTP date.
  const [weekday, day, month, year, time] = lastModified.split(/,? /);
  const longWeekday = { Mon: 'Monday', Tue: 'Tuesday', Wed: 'Wednesday', Thu: 'Thursday', Fri: 'Friday',
                        Sat: 'Saturday', Sun: 'Sunday' }[weekday];
  const rfc850 = `${longWeekday}, ${day}-${month}-${year.slice(2)} ${time} GMT`;
  const asctime = `${weekday} ${month} ${String(Number(day)).padStart(2)} ${time} ${year}`;
  const tomorrow = new Date(Date.now() + 86400000).toUTCString();
  const cases = [
    // [Accept-Encoding, conditions, status expected]
    ['br', { 'If-None-Match': first.br.etag }, 304],
    ['br', { 'If-None-Match': first.gzip.etag }, 200],
    ['gzip', { 'If-None-Match': `"elsewhere", ${first.gzip.etag}` }, 304],
    ['identity', { 'If-None-Match': `W/${first.identity.etag}` }, 304],
    ['identity', { 'If-None-Match': '"elsewhere"' }, 200],
    ['identity', { 'If-Modified-Since': lastModified }, 304],
    ['identity', { 'If-Modified-Since': hourBefore }, 200],
    ['identity', { 'If-Modified-Since': rfc850 }, 304],
    ['identity', { 'If-Modified-Since': asctime }, 304],
    // Not HTTP dates, or dates still to come: no condition at all.
    ['identity', { 'If-Modified-Since': '3000' }, 200],
    ['identity', { 'If-Modified-Since': '2999-01-01T00:00:00Z' }, 200],
    ['identity', { 'If-Modified-Since': lastModified.replace('GMT', 'UTC') }, 200],
    ['identity', { 'If-Modified-Since': `${lastModified}, ${lastModified}` }, 200],
    ['identity', { 'If-Modified-Since': tomorrow }, 200],
    ['identity', { 'If-Modified-Since': 'Tue, 01 Jan 2999 00:00:00 GMT' }, 200],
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

test('a copy is sent when it decodes to its file, whatever the times of the two say', async () => {
  // A site copied with cp -r, tar or unzip keeps its copies, with times that may fall either
  // side of their files'; a file edited afterwards may have its time set back (cp -p, tar,
  // rsync -t). Neither time decides: the contents do.
  const dir = await mkdtemp(path.join(os.tmpdir(), 'phong-serve-copies-'));
  const files = ['copied.js', 'edited-back.js', 'edited-same.js', 'foreign.js'];
  const text = (name) => script.replace(/light/g, name.slice(0, 5));  // one length for all
  for (const name of files) await writeFile(path.join(dir, name), text(name));
  await compressSite(dir);
  const byPath = (name) => path.join(dir, name);
  const longAgo = new Date('2020-01-01T00:00:00Z');
  const second = new Date('2024-06-01T12:00:00Z');  // a whole second: set back exactly
  await utimes(byPath('edited-same.js'), second, second);
  const server = await startServer({ roots: [dir] });
  const fetchAs = async (name, encoding) => {
    const { headers, bytes } = await get(`/${name}`, { url: server.url, headers: { 'Accept-Encoding': encoding } });
    return { encoding: headers['content-encoding'] ?? 'identity',
             body: decode(headers['content-encoding'], bytes).toString() };
  };
  try {
    // The server has checked this copy once, before its file changes under the same size and time.
    assert.equal((await fetchAs('edited-same.js', 'br')).encoding, 'br');
    for (const suffix of ['.br', '.gz']) await utimes(byPath(`copied.js${suffix}`), longAgo, longAgo);
    await writeFile(byPath('edited-back.js'), text('other'));
    await utimes(byPath('edited-back.js'), longAgo, longAgo);
    await writeFile(byPath('edited-same.js'), text('diffs'));
    await utimes(byPath('edited-same.js'), second, second);
    await writeFile(byPath('foreign.js.gz'), zlib.gzipSync(text('other')));  // another file's
    await writeFile(byPath('foreign.js.br'), zlib.brotliCompressSync(text('foreign.js') + ';'));  // longer
    const cases = [
      // [file, encoding sent to a br client, to a gzip client]
      ['copied.js', 'br', 'gzip'],
      ['edited-back.js', 'identity', 'identity'],
      ['edited-same.js', 'identity', 'identity'],
      ['foreign.js', 'identity', 'identity'],
    ];
    for (const [name, ...expected] of cases) {
      const plain = await readFile(byPath(name), 'utf8');
      for (const [accept, encoding] of [['br', expected[0]], ['gzip', expected[1]]]) {
        assert.deepEqual(await fetchAs(name, accept), { encoding, body: plain }, `${name} to ${accept}`);
      }
    }
    // The build writes the copies again where they are not their files', and only there.
    assert.deepEqual(await compressSite(dir), ['edited-back.js.br', 'edited-back.js.gz', 'edited-same.js.br',
                                               'edited-same.js.gz', 'foreign.js.br', 'foreign.js.gz']);
    for (const name of files) {
      const plain = await readFile(byPath(name), 'utf8');
      assert.deepEqual(await fetchAs(name, 'br'), { encoding: 'br', body: plain }, `${name} after the build`);
    }
  } finally {
    await new Promise((resolve) => server.server.close(resolve));
    await rm(dir, { recursive: true, force: true });
  }
});

// Resolves to true when something accepts a connection at `host`:`port`.
function accepts(host, port) {
  return new Promise((resolve) => {
    const socket = connect(port, host, () => {
      socket.destroy();
      resolve(true);
    });
    socket.on('error', () => resolve(false));
  });
}

test('each command serves on the address it is given, and refuses an option it does not know', async () => {
  // web.sh --no-build serves the built site as it is.
  const commands = [
    { name: 'serve.mjs', command: process.execPath, before: [serveScript], after: [site],
      usage: 'usage: node serve.mjs [--host ADDR] [--port N] DIR [DIR...]\n' },
    { name: 'web.sh', command: webScript, before: ['--no-build'], after: [],
      usage: 'usage: web.sh [--host ADDR] [--port N] [--no-build | --build-only | --archive] [--floor]\n' },
  ];
  for (const { name, command, before, after, usage } of commands) {
    let started;
    try {
      started = await startCommand(command, [...before, '--host', '127.0.0.2', '--port', '0', ...after]);
      const { hostname, port } = new URL(started.url);
      assert.equal(hostname, '127.0.0.2', name);
      assert.equal((await get('/', { url: started.url })).status, 200, name);
      assert.equal(await accepts('127.0.0.1', port), false, `${name}: not on 127.0.0.1`);
    } finally {
      await stopCommand(started);
    }
    for (const wrong of [['--hots', '127.0.0.2'], ['--host'], ['--host', '--port', '0'], ['--port', 'eighty'],
                         ['--port', '65536'], ['--port', '99999'], ['--port', '000000008080']]) {
      const outcome = await promisify(execFile)(command, [...before, ...wrong, ...after], { timeout: 60000 })
        .then(() => ({ code: 0 }), (error) => error);
      assert.deepEqual([outcome.code, outcome.stderr], [2, usage], `${name} ${wrong.join(' ')}`);
    }
  }
});

test('on every network, the server prints the addresses to hand out and what they give', async () => {
  // A folder of its own, with nothing in it worth reading, for the time it is open to the network.
  const dir = await mkdtemp(path.join(os.tmpdir(), 'phong-serve-open-'));
  let started;
  try {
    await writeFile(path.join(dir, 'index.html'), 'open');
    started = await startCommand(process.execPath, [serveScript, '--host', '0.0.0.0', '--port', '0', dir]);
    const { port } = new URL(started.url);
    const handOut = Object.values(os.networkInterfaces()).flat()
      .filter((entry) => entry.family === 'IPv4' && !entry.internal)
      .map((entry) => `http://${entry.address}:${port}/`);
    await started.waitFor(/^Every machine .*\n/m);
    const lines = started.printed.stdout.trimEnd().split('\n');
    const printed = lines.flatMap((line) => line.match(/http:\/\/\S+/g) ?? []);
    assert.deepEqual(printed, [...handOut, `http://127.0.0.1:${port}/`]);
    const reach = ['this machine', 'this address'][handOut.length] ?? 'these addresses';
    assert.equal(lines.at(-1), `Every machine that can reach ${reach} can read the site: every file of ${dir} ` +
                 '(and nothing else; nothing can be changed).');
    assert.equal((await get('/', { url: `http://127.0.0.1:${port}/` })).body, 'open');
  } finally {
    await stopCommand(started);
    await rm(dir, { recursive: true, force: true });
  }
});

describe('clients that stall', () => {
  // A server of its own, with bounds of time short enough for a test: each stalled client is
  // closed by the bound it runs into, while a client that reads is answered. The stalled
  // clients of one test come from one address: here it is no bound.
  const limits = { headersTimeout: 2000, requestTimeout: 4000, idleTimeout: 2000, keepAliveTimeout: 1000,
                   maxConnectionsPerAddress: 1000 };
  let dir;
  before(async () => {
    dir = await mkdtemp(path.join(os.tmpdir(), 'phong-serve-stalled-'));
    await writeFile(path.join(dir, 'index.html'), 'index');
    // More than the connection's buffers hold: a client that does not read stops the sending.
    await writeFile(path.join(dir, 'large.bin'), randomBytes(8 * 1024 * 1024));
  });
  after(() => rm(dir, { recursive: true, force: true }));

  // Opens `count` connections from the loopback address `from` that each send `head` (then a
  // byte more every `trickle` ms, when given, at most 600 times); they read nothing unless
  // `read`. Resolves once each is open or already closed (a server at a bound may close a
  // connection before this side has seen it open), to the sockets.
  async function stall(port, count, head, { trickle = 0, read = false, from = '127.0.0.1' } = {}) {
    return Promise.all(Array.from({ length: count }, () => new Promise((resolve) => {
      const socket = connect({ port, host: '127.0.0.1', localAddress: from }, () => {
        socket.write(head);
        resolve(socket);
      });
      if (!read) socket.pause();
      socket.once('close', () => resolve(socket));
      socket.on('error', () => {});
      let sent = 0;
      const timer = trickle && setInterval(() => {
        if (++sent <= 600) socket.write('a');
      }, trickle);
      socket.on('close', () => clearInterval(timer));
    })));
  }

  // Resolves when `socket` is closed, for whatever reason (an error is one).
  const closing = (socket) => new Promise((resolve) => socket.on('close', resolve));

  // Resolves once every promise of `closes` has, or rejects after `ms`.
  async function allWithin(closes, ms, what) {
    let timer;
    const late = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error(`${what} after ${ms / 1000} s`)), ms);
    });
    await Promise.race([Promise.all(closes), late]).finally(() => clearTimeout(timer));
  }

  async function stop(served, clients) {
    for (const socket of clients) socket.destroy();
    served.server.closeAllConnections();
    await new Promise((resolve) => served.server.close(resolve));
  }

  test('they are closed, and the others are answered meanwhile', async () => {
    const served = await startServer({ roots: [dir], limits });
    const { port } = new URL(served.url);
    // A client that does not read does not see its connection end: the server's side is watched.
    const closedByServer = [];
    served.server.on('connection', (socket) => closedByServer.push(closing(socket)));
    let clients = [];
    try {
      clients = (await Promise.all([
        stall(port, 100, 'GET /large.bin HTTP/1.1\r\nHost: a\r\n\r\n'),     // never reads its answer
        stall(port, 100, 'GET /index.html HTTP/1.1\r\nHost: a\r\n'),          // never ends its head
        stall(port, 20, 'GET /index.html HTTP/1.1\r\nHost: a\r\nX-Slow: ', { trickle: 200 }),  // too slowly
        stall(port, 100, 'GET /index.html HTTP/1.1\r\nHost: a\r\n\r\n'),      // keeps its connection
      ])).flat();
      const answer = await get('/index.html', { url: served.url });
      assert.deepEqual([answer.status, answer.body], [200, 'index']);
      await allWithin(closedByServer, 45000, 'stalled clients still open');
      assert.ok(closedByServer.length > clients.length, `${closedByServer.length} connections seen`);
    } finally {
      await stop(served, clients);
    }
  });

  test('connections beyond the bound are closed at once', async () => {
    // Bounds of time long enough that only the bound on connections can close anything here.
    const long = { headersTimeout: 600000, requestTimeout: 600000, idleTimeout: 600000 };
    const served = await startServer({ roots: [dir], limits: { ...long, maxConnections: 20,
                                                                maxConnectionsPerAddress: 1000 } });
    const { port } = new URL(served.url);
    const head = 'GET /index.html HTTP/1.1\r\nHost: a\r\n';
    let clients = [];
    try {
      // The server accepts connections in the order they came.
      const first = await stall(port, 20, head, { read: true });
      const beyond = await stall(port, 5, head, { read: true });
      clients = [...first, ...beyond];
      await allWithin(beyond.map(closing), 60000, 'connections beyond the bound still open');
      assert.deepEqual(first.filter((socket) => socket.destroyed), [], 'the first twenty stay open');
    } finally {
      await stop(served, clients);
    }
  });

  test('one machine that stalls more connections than the server holds does not shut out another', async () => {
    // The bounds of connections as they are by default (512, 32 from one address); bounds of
    // time long enough that only those close anything here.
    const long = { headersTimeout: 600000, requestTimeout: 600000, idleTimeout: 600000 };
    const served = await startServer({ roots: [dir], limits: long });
    const { port } = new URL(served.url);
    let clients = [];
    try {
      clients = await stall(port, 600, 'GET /index.html HTTP/1.1\r\nHost: a\r\n',
                            { from: '127.0.0.2', read: true });
      // The server keeps 32 and closes the others as they come.
      const open = () => clients.filter((socket) => !socket.destroyed);
      const fewEnough = new Promise((resolve) => {
        const check = () => open().length <= 32 && resolve();
        for (const socket of clients) socket.on('close', check);
        check();
      });
      await allWithin([fewEnough], 60000, 'connections of 127.0.0.2 beyond its bound still open');
      assert.equal(open().length, 32);
      // A browser's six at once, from another address of the same machine's loopback.
      const answers = await Promise.all(Array.from({ length: 6 }, () =>
        get('/index.html', { url: served.url, from: '127.0.0.3' })));
      assert.deepEqual(answers.map((a) => [a.status, a.body]), Array(6).fill([200, 'index']));
    } finally {
      await stop(served, clients);
    }
  });
});
