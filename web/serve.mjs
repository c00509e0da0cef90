// serve.mjs: a small static file server for the page, on the loopback address unless told
// otherwise.
//
//   node web/serve.mjs [--host ADDR] [--port N] DIR [DIR...]
//
// Serves the files of the first DIR that has the asked-for path (later folders fill in what
// earlier ones lack: the browser tests lay a changed data package over the built site), and
// prints the page's address. Port 0, the default, lets the system choose a free port.
// --host ADDR listens on ADDR instead of 127.0.0.1: 0.0.0.0 (or ::) is every network of this
// machine, and the addresses to hand out are printed. Only node's own modules: nothing to
// install, and this file can be copied alone.
//
// What a client is sent:
// - a file's compressed copy when one lies beside it (NAME.br, NAME.gz, written by
//   web/compress.mjs at build time), decodes to the file's very bytes (whatever the times of
//   the two say: a copied site keeps its copies) and the client's Accept-Encoding takes it,
//   else the file;
// - with a validator (ETag, Last-Modified), so that a repeated visit costs a 304 per file;
// - streamed, so that many clients of the 6 MiB data package cost little memory;
// - only from inside the folders: a symbolic link that leads out of them is refused;
// - within bounds of time and of connections, in all and from each address (`defaultLimits`),
//   so that clients that stall, or one machine that opens many, do not keep the server from
//   the others.
// A request the server cannot answer gets a status (400, 403, 404, 405, 500), never the end of
// the process.
import { createHash } from 'node:crypto';
import { createServer, STATUS_CODES } from 'node:http';
import { constants, createReadStream } from 'node:fs';
import { open, realpath, stat } from 'node:fs/promises';
import { isIP } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { pipeline } from 'node:stream/promises';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',  // lets the browser compile while it downloads
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
};

// The encodings a compressed copy can have, by the server's preference (br is the smaller),
// each with the suffix of its file and its decoder.
const copyEncodings = {
  br: { suffix: '.br', decoder: () => zlib.createBrotliDecompress() },
  gzip: { suffix: '.gz', decoder: () => zlib.createGunzip() },
};
export const allEncodings = Object.keys(copyEncodings);

// Every file is revalidated on each use: the site's names stay the same when a rebuild
// changes their contents (PhongDemo.wasm, package.data), so a cache that kept a file without
// asking would pair a new page with an old program. With the validators below, asking costs a
// 304 of a few hundred bytes.
const cacheControl = 'no-cache';

// A request the server answers with a status of its own.
class Refusal extends Error {
  constructor(status) {
    super(STATUS_CODES[status]);
    this.status = status;
  }
}

// What one connection may take, as a web server's defaults bound it: a client that sends
// its request slowly, stops reading the answer, or keeps a connection it does not use is
// closed, and the connections that are open at once are bounded (each holds buffers of the
// file it is sent; more are closed as soon as they come), in all and from any one address,
// so that one machine cannot take every connection of a class's server.
export const defaultLimits = {
  headersTimeout: 20000,   // ms for the head of a request, from its first byte
  requestTimeout: 60000,   // ms for the whole request
  // ms without a byte in or out: the client stopped reading. The kernel of a client that
  // reads nothing still takes a few bytes at each probe of its closed window, and the probes
  // come ever further apart: such a client is closed within about twice this.
  idleTimeout: 60000,
  keepAliveTimeout: 5000,  // ms a connection is kept for a next request
  maxConnections: 512,
  // A browser opens at most 6 connections to a server: this leaves room for a few browsers
  // on one machine, and 16 machines would still be needed to fill the server.
  maxConnectionsPerAddress: 32,
};

// The status for an error of the file system while looking for or opening a file. A loop of
// symbolic links is a name that leads to no file, as a link to nowhere is.
function statusOfFileError(error) {
  if (error.code === 'EACCES' || error.code === 'EPERM') return 403;
  if (['ENOENT', 'ENOTDIR', 'ENAMETOOLONG', 'ELOOP'].includes(error.code)) return 404;
  return 500;
}

// The decoded path of a request's target, or a Refusal of 400. Only the origin form
// ("/path?query") and the absolute form ("http://host/path") name a file; a target starting
// with "//" reads as a network path and is refused, as is a percent sign that encodes nothing
// or a NUL.
function requestPath(target) {
  let pathname;
  if (target.startsWith('/') && !target.startsWith('//')) {
    pathname = target.replace(/[?#].*$/s, '');
  } else if (/^https?:\/\//i.test(target)) {
    try {
      ({ pathname } = new URL(target));
    } catch {
      throw new Refusal(400);
    }
  } else {
    throw new Refusal(400);
  }
  let decoded;
  try {
    decoded = decodeURIComponent(pathname);
  } catch {
    throw new Refusal(400);
  }
  if (decoded.includes('\0')) throw new Refusal(400);
  return decoded.endsWith('/') ? decoded + 'index.html' : decoded;
}

// True when `file` (a real path) lies inside one of `roots` (real paths).
function insideRoots(roots, file) {
  return roots.some((root) => file.startsWith(root.endsWith(path.sep) ? root : root + path.sep));
}

// The real path of the file for `relative` under the first of `roots` that has it as a
// regular file, and its stat. Paths that climb out of a root, by ".." or by a symbolic link,
// are refused.
async function findFile(roots, relative) {
  for (const root of roots) {
    const file = path.join(root, relative);
    if (!insideRoots([root], file)) throw new Refusal(404);
    let real;
    try {
      real = await realpath(file);
    } catch (error) {
      if (statusOfFileError(error) === 404) continue;  // the next folder may have it
      throw error;
    }
    if (!insideRoots(roots, real)) throw new Refusal(404);
    const info = await stat(real, { bigint: true }).catch(() => null);
    if (info && info.isFile()) return { file: real, info };
  }
  throw new Refusal(404);
}

// The q-value that an Accept-Encoding header gives each coding it names ("*" for the rest).
function acceptedEncodings(header) {
  const weights = new Map();
  for (const entry of header.split(',')) {
    const [name, ...params] = entry.split(';').map((part) => part.trim().toLowerCase());
    if (!name) continue;
    let weight = 1;
    for (const param of params) {
      const match = /^q=([01](\.\d{0,3})?)$/.exec(param);
      if (param.startsWith('q=')) weight = match ? Math.min(Number(match[1]), 1) : 0;
    }
    weights.set(name === 'x-gzip' ? 'gzip' : name, weight);
  }
  return weights;
}

// The file as it is stays acceptable when a header does not name it, but below any coding the
// client names: "gzip;q=0.8" asks for gzip.
const unlistedIdentityWeight = 0.001;

// The encoding to send among `available` (by preference) for an Accept-Encoding header:
// the highest q-value wins, ties go to the earlier; q=0 refuses a coding. Without the header
// a client gets the file as it is. When nothing offered is acceptable, the file as it is is
// sent all the same.
function chooseEncoding(header, available) {
  if (header === undefined || available.length === 0) return 'identity';
  const weights = acceptedEncodings(header);
  const weightOf = (name) => weights.get(name) ?? weights.get('*') ??
                             (name === 'identity' ? unlistedIdentityWeight : 0);
  let best = 'identity';
  let bestWeight = weightOf('identity');
  for (const name of available) {
    const weight = weightOf(name);
    if (weight > 0 && (weight > bestWeight || (weight === bestWeight && best === 'identity'))) {
      best = name;
      bestWeight = weight;
    }
  }
  return best;
}

// The identity of a file's contents as far as its stat tells: any write changes its time of
// status change, which no one can set back, whatever is done to its time of modification.
const identity = (info) => `${info.dev}:${info.ino}:${info.size}:${info.mtimeNs}:${info.ctimeNs}`;

// The size and SHA-256 of what the chain of `streams` gives, or null when it gives more than
// `limit` bytes.
async function digestOf(streams, limit) {
  const hash = createHash('sha256');
  let size = 0;
  try {
    await pipeline(...streams, async (chunks) => {
      for await (const chunk of chunks) {
        size += chunk.length;
        if (size > limit) throw new RangeError('longer than the file');
        hash.update(chunk);
      }
    });
  } catch (error) {
    if (error instanceof RangeError) return null;
    throw error;
  }
  return `${size}:${hash.digest('hex')}`;
}

// True when the copy at `copy`, in `encoding`, decodes to the bytes of `file` (of `size`
// bytes). A copy that does not decode, or decodes to more, is not the file's.
async function decodesToFile(copy, encoding, file, size) {
  const [decoded, plain] = await Promise.all([
    digestOf([createReadStream(copy), copyEncodings[encoding].decoder()], size).catch(() => null),
    digestOf([createReadStream(file)], size),
  ]);
  return decoded !== null && decoded === plain;
}

// Whether each compressed copy is its file's, remembered by the identities of both, so that a
// copy is decoded once after it or its file was written (at the first request for the file),
// not at every request.
class CopyChecks {
  #results = new Map();  // copy -> { key, matches: Promise<boolean> }

  matches(copy, copyInfo, encoding, file, fileInfo) {
    const key = `${identity(copyInfo)} ${identity(fileInfo)}`;
    let entry = this.#results.get(copy);
    if (entry?.key !== key) {
      entry = { key, matches: decodesToFile(copy, encoding, file, Number(fileInfo.size)) };
      this.#results.set(copy, entry);
    }
    return entry.matches;
  }
}

// The compressed copies of `file` that may be sent for it, by encoding, each with the stat it
// was checked by: regular files beside it, inside the roots, that decode to the file (a copy
// left from an earlier build is not sent, whatever its time).
async function availableCopies(roots, file, fileInfo, encodings, checks) {
  const available = new Map();
  for (const name of encodings) {
    const copy = file + copyEncodings[name].suffix;
    const real = await realpath(copy).catch(() => null);
    if (real === null || !insideRoots(roots, real)) continue;
    const info = await stat(real, { bigint: true }).catch(() => null);
    if (info && info.isFile() && await checks.matches(real, info, name, file, fileInfo)) {
      available.set(name, info);
    }
  }
  return available;
}

// A strong validator: the size and the time of last change of what is sent (each compressed
// copy is a file of its own), and its encoding.
function entityTag(info, encoding) {
  return `"${info.size.toString(16)}-${info.mtimeNs.toString(16)}-${encoding}"`;
}

// The time of an HTTP date in ms, or NaN for any other text. An HTTP date is the fixed form
// "Sun, 06 Nov 1994 08:49:37 GMT", or one of the two forms older clients send:
// "Sunday, 06-Nov-94 08:49:37 GMT" and "Sun Nov  6 08:49:37 1994".
const monthNames = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const month = `(${monthNames.join('|')})`;
const time = '(\\d{2}):(\\d{2}):(\\d{2})';
const httpDateForms = [
  // [pattern, indices of day, month, year, hour]
  [new RegExp(`^(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun), (\\d{2}) ${month} (\\d{4}) ${time} GMT$`), [1, 2, 3, 4]],
  [new RegExp(`^(?:Mon|Tues|Wednes|Thurs|Fri|Satur|Sun)day, (\\d{2})-${month}-(\\d{2}) ${time} GMT$`),
   [1, 2, 3, 4]],
  [new RegExp(`^(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun) ${month} ( \\d|\\d{2}) ${time} (\\d{4})$`), [2, 1, 6, 3]],
];
function parseHttpDate(text, now = Date.now()) {
  for (const [pattern, [dayAt, monthAt, yearAt, hourAt]] of httpDateForms) {
    const match = pattern.exec(text);
    if (!match) continue;
    const day = Number(match[dayAt]);
    const monthIndex = monthNames.indexOf(match[monthAt]);
    let year = Number(match[yearAt]);
    if (match[yearAt].length === 2) {
      // A two-digit year more than 50 years ahead is of the century before.
      year += 2000;
      if (Date.UTC(year, monthIndex, day) > now + 50 * 365.25 * 86400000) year -= 100;
    }
    const [hour, minute, second] = match.slice(hourAt, hourAt + 3).map(Number);
    if (hour > 23 || minute > 59 || second > 60) return NaN;
    // 60 is a leap second, which Date has not: it counts as the second before.
    const date = new Date(Date.UTC(year, monthIndex, day, hour, minute, Math.min(second, 59)));
    // Date.UTC takes the 31st of a 30-day month for the 1st of the next.
    return date.getUTCDate() === day && date.getUTCMonth() === monthIndex ? date.getTime() : NaN;
  }
  return NaN;
}

// True when the request's conditions say the client's copy is current: If-None-Match when
// given (any of its tags, weak or strong, matching), else If-Modified-Since, when it is an
// HTTP date that is not in the future (a date in the future says nothing of the copy).
function notModified(request, tag, info) {
  const tags = request.headers['if-none-match'];
  if (tags !== undefined) {
    return tags.trim() === '*' ||
           tags.split(',').some((candidate) => candidate.trim().replace(/^W\//, '') === tag);
  }
  const now = Date.now();
  const since = parseHttpDate(request.headers['if-modified-since'] ?? '', now);
  return !Number.isNaN(since) && since <= now &&
         Math.floor(Number(info.mtimeMs) / 1000) * 1000 <= since;
}

// Opens a file to send. O_NONBLOCK: opening a FIFO does not wait for a writer.
async function openToSend(file) {
  const handle = await open(file, constants.O_RDONLY | constants.O_NONBLOCK);
  try {
    return { handle, info: await handle.stat({ bigint: true }) };
  } catch (error) {
    await handle.close().catch(() => {});
    throw error;
  }
}

// Answers one GET or HEAD request for a file.
async function serveFile(request, response, roots, encodings, checks) {
  const { file, info: plainInfo } = await findFile(roots, requestPath(request.url));
  const copies = await availableCopies(roots, file, plainInfo, encodings, checks);
  let encoding = chooseEncoding(request.headers['accept-encoding'], [...copies.keys()]);

  // The file is opened once and everything is taken from the open file, so that a change of
  // the folder after the checks above (a file removed, a directory in its place) cannot
  // change what is sent. A copy written again since it was checked is not sent: the file is.
  const pathOf = (name) => (name === 'identity' ? file : file + copyEncodings[name].suffix);
  let { handle, info } = await openToSend(pathOf(encoding));
  if (encoding !== 'identity' && identity(info) !== identity(copies.get(encoding))) {
    await handle.close();
    encoding = 'identity';
    ({ handle, info } = await openToSend(file));
  }
  const sent = pathOf(encoding);
  try {
    if (!info.isFile()) throw new Refusal(404);
    const tag = entityTag(info, encoding);
    const headers = {
      'Content-Type': contentTypes[path.extname(file)] ?? 'application/octet-stream',
      'Cache-Control': cacheControl,
      ETag: tag,
      'Last-Modified': new Date(Number(info.mtimeMs)).toUTCString(),
    };
    if (copies.size > 0) headers.Vary = 'Accept-Encoding';
    if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
    if (notModified(request, tag, info)) {
      delete headers['Content-Type'];
      response.writeHead(304, headers);
      response.end();
      return;
    }
    const size = Number(info.size);
    response.writeHead(200, { ...headers, 'Content-Length': size });
    if (request.method === 'HEAD' || size === 0) {
      response.end();
      return;
    }
    // The headers are out: a failure from here on can only end the connection, so that the
    // client sees a broken transfer, not a short file. A file cut short while it is sent
    // (rebuilt under the server) counts as such a failure.
    // Small reads: a client that stops reading holds one read's buffer besides its socket's.
    const stream = handle.createReadStream({ start: 0, end: size - 1, autoClose: false,
                                             highWaterMark: 16 * 1024 });
    await pipeline(stream, response, { end: false });
    if (stream.bytesRead !== size) throw new Error(`${sent} changed while it was sent`);
    response.end();
  } finally {
    await handle.close().catch(() => {});
  }
}

// Sends a status with its name as text, when the headers are not out yet; else ends the
// connection.
function answer(response, status, headers = {}) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers });
  response.end(`${STATUS_CODES[status]}\n`);
}

// Bounds the connections open at once from each client address to `limit`: one beyond it is
// closed as soon as it comes. An IPv4 client seen through an IPv6 socket (::ffff:a.b.c.d)
// counts as its IPv4 address.
function limitConnectionsPerAddress(server, limit) {
  const open = new Map();  // address -> connections open from it
  server.on('connection', (socket) => {
    const address = (socket.remoteAddress ?? '').replace(/^::ffff:(?=\d+\.)/, '');
    const count = open.get(address) ?? 0;
    if (count >= limit) {
      socket.destroy();
      return;
    }
    open.set(address, count + 1);
    socket.once('close', () => {
      const left = open.get(address) - 1;
      if (left === 0) open.delete(address);
      else open.set(address, left);
    });
  });
}

// True for an address of this machine alone: 127.0.0.0/8 and ::1.
function isLoopback(address) {
  return /^(::ffff:)?127\./.test(address) || address === '::1';
}

// The address of `host` and `port` in a URL.
function urlOf(host, port) {
  return `http://${isIP(host) === 6 ? `[${host}]` : host}:${port}/`;
}

// The addresses by which other machines reach a server listening on `address` (all the
// networks of this machine for 0.0.0.0 and ::), as URLs. IPv6 link-local addresses are left
// out: a browser's address bar does not take the zone they need.
function addressesToHandOut(address, port) {
  if (address !== '0.0.0.0' && address !== '::') return [urlOf(address, port)];
  const families = address === '::' ? ['IPv4', 'IPv6'] : ['IPv4'];
  return Object.values(os.networkInterfaces()).flat()
    .filter((entry) => !entry.internal && families.includes(entry.family) &&
                       !entry.address.startsWith('fe80:'))
    .map((entry) => urlOf(entry.address, port));
}

// Starts serving `roots` on `host`:`port` (127.0.0.1 by default; port 0 takes any free one);
// resolves once listening to { url, server, loopback, handOut }: `url` for this machine;
// `loopback` true when no other machine can connect; `handOut` the addresses for the others.
// `encodings`: the compressed copies the server may send (all by default; [] sends every file
// as it is, for measuring what compression gains). `limits`: any of defaultLimits, in its
// place.
export async function startServer({ roots, host = '127.0.0.1', port = 0, encodings = allEncodings,
                                    limits = {} }) {
  const unknown = encodings.filter((name) => !allEncodings.includes(name));
  if (unknown.length > 0) throw new Error(`serve: no such encoding: ${unknown.join(', ')}`);
  const realRoots = await Promise.all(roots.map(async (root) => {
    try {
      return await realpath(path.resolve(root));
    } catch (error) {
      throw new Error(`serve: cannot serve ${root}: ${error.message}`);
    }
  }));
  const bounds = { ...defaultLimits, ...limits };
  const checks = new CopyChecks();
  const server = createServer({
    headersTimeout: bounds.headersTimeout,
    requestTimeout: bounds.requestTimeout,
    keepAliveTimeout: bounds.keepAliveTimeout,
    // How often the two timeouts above are looked at; node's own 30 s would let a slow head
    // take twice its time.
    connectionsCheckingInterval: Math.min(1000, bounds.headersTimeout / 2),
  }, async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      answer(response, 405, { Allow: 'GET, HEAD' });
      return;
    }
    try {
      await serveFile(request, response, realRoots, encodings, checks);
    } catch (error) {
      if (error.code === 'ERR_STREAM_PREMATURE_CLOSE') {
        response.destroy();  // the client went away during the transfer
        return;
      }
      let status = 500;
      if (error instanceof Refusal) status = error.status;
      else if (error.code) status = statusOfFileError(error);
      if (status === 500) console.error(`serve: ${request.url}: ${error.message}`);
      answer(response, status);
    }
  });
  // A socket without a byte in or out for this long is destroyed (no 'timeout' listener).
  server.setTimeout(bounds.idleTimeout);
  server.maxConnections = bounds.maxConnections;
  limitConnectionsPerAddress(server, bounds.maxConnectionsPerAddress);
  return new Promise((resolve, reject) => {
    server.once('error', (error) => {
      reject(new Error(`serve: cannot listen on ${urlOf(host, port)}: ${error.message}`));
    });
    server.listen(port, host, () => {
      const { address, port: bound } = server.address();
      const wildcard = address === '0.0.0.0' || address === '::';
      const loopback = isLoopback(address);
      resolve({
        url: urlOf(wildcard ? '127.0.0.1' : address, bound),
        server,
        loopback,
        handOut: loopback ? [] : addressesToHandOut(address, bound),
      });
    });
  });
}

// The arguments of the command: { host, port, roots }, or null when they are not what the
// usage line says. An argument starting with "-" is an option, unless it follows "--".
function parseArguments(args) {
  const options = { host: '127.0.0.1', port: 0, roots: [] };
  for (let i = 0; i < args.length; ++i) {
    const arg = args[i];
    if (arg === '--') {
      options.roots.push(...args.slice(i + 1));
      break;
    } else if (arg === '--port' && /^\d{1,5}$/.test(args[i + 1] ?? '')) {
      options.port = Number(args[++i]);
      if (options.port > 65535) return null;
    } else if (arg === '--host' && args[i + 1] && !args[i + 1].startsWith('-')) {
      options.host = args[++i];
    } else if (arg.startsWith('-')) {
      return null;
    } else {
      options.roots.push(arg);
    }
  }
  return options.roots.length > 0 ? options : null;
}

// As a command.
if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const options = parseArguments(process.argv.slice(2));
  if (options === null) {
    console.error('usage: node serve.mjs [--host ADDR] [--port N] DIR [DIR...]');
    process.exit(2);
  }
  try {
    const { url, loopback, handOut } = await startServer(options);
    if (loopback) {
      console.log(`Phong Demo is served at ${url}  (Ctrl+C stops the server)`);
    } else {
      // The first line is the one to hand out; this machine has its own. A machine on no
      // network yet has only its own, and is reached by those it joins later.
      const [first = url, ...others] = handOut;
      console.log(`Phong Demo is served at ${first}  (Ctrl+C stops the server)`);
      for (const other of others) console.log(`                    and at ${other}`);
      if (first !== url && !others.includes(url)) console.log(`On this machine: ${url}`);
      const reach = ['this machine', 'this address'][handOut.length] ?? 'these addresses';
      console.log(`Every machine that can reach ${reach} can read the site: every file of ` +
                  `${options.roots.join(', ')} (and nothing else; nothing can be changed).`);
    }
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}
