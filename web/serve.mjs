// serve.mjs: a small static file server for the page, on the loopback address only.
//
//   node web/serve.mjs [--port N] DIR [DIR...]
//
// Serves the files of the first DIR that has the asked-for path (later folders fill in what
// earlier ones lack: the browser tests lay a changed data package over the built site), and
// prints the page's address. Port 0, the default, lets the system choose a free port. Only
// node's own modules: nothing to install.
//
// What a client is sent:
// - a file's compressed copy when one lies beside it (NAME.br, NAME.gz, written by
//   web/compress.mjs at build time) and the client's Accept-Encoding takes it, else the file;
// - with a validator (ETag, Last-Modified), so that a repeated visit costs a 304 per file;
// - streamed, so that many clients of the 6 MiB data package cost little memory;
// - only from inside the folders: a symbolic link that leads out of them is refused.
// A request the server cannot answer gets a status (400, 403, 404, 405, 500), never the end of
// the process.
import { createServer, STATUS_CODES } from 'node:http';
import { constants } from 'node:fs';
import { open, realpath, stat } from 'node:fs/promises';
import path from 'node:path';
import { pipeline } from 'node:stream/promises';
import { fileURLToPath } from 'node:url';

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
// each with the suffix of its file.
const encodingSuffixes = { br: '.br', gzip: '.gz' };
export const allEncodings = Object.keys(encodingSuffixes);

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

// The status for an error of the file system while looking for or opening a file.
function statusOfFileError(error) {
  if (error.code === 'EACCES' || error.code === 'EPERM') return 403;
  if (['ENOENT', 'ENOTDIR', 'ENAMETOOLONG'].includes(error.code)) return 404;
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
    const info = await stat(real).catch(() => null);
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

// The compressed copies of `file` that may be sent for it: regular files beside it, inside
// the roots, and not older than the file (a copy left from an earlier build is not sent).
async function availableEncodings(roots, file, fileInfo, encodings) {
  const available = [];
  for (const name of encodings) {
    const copy = file + encodingSuffixes[name];
    const real = await realpath(copy).catch(() => null);
    if (real === null || !insideRoots(roots, real)) continue;
    const info = await stat(real).catch(() => null);
    if (info && info.isFile() && info.mtimeMs >= fileInfo.mtimeMs) available.push(name);
  }
  return available;
}

// A strong validator: the size and the time of last change of what is sent (each compressed
// copy is a file of its own), and its encoding.
function entityTag(info, encoding) {
  return `"${info.size.toString(16)}-${info.mtimeNs.toString(16)}-${encoding}"`;
}

// True when the request's conditions say the client's copy is current: If-None-Match when
// given (any of its tags, weak or strong, matching), else If-Modified-Since.
function notModified(request, tag, info) {
  const tags = request.headers['if-none-match'];
  if (tags !== undefined) {
    return tags.trim() === '*' ||
           tags.split(',').some((candidate) => candidate.trim().replace(/^W\//, '') === tag);
  }
  const since = Date.parse(request.headers['if-modified-since'] ?? '');
  return !Number.isNaN(since) && Math.floor(Number(info.mtimeMs) / 1000) * 1000 <= since;
}

// Answers one GET or HEAD request for a file.
async function serveFile(request, response, roots, encodings) {
  const { file, info: plainInfo } = await findFile(roots, requestPath(request.url));
  const available = await availableEncodings(roots, file, plainInfo, encodings);
  const encoding = chooseEncoding(request.headers['accept-encoding'], available);
  const sent = encoding === 'identity' ? file : file + encodingSuffixes[encoding];

  // The file is opened once and everything is taken from the open file, so that a change of
  // the folder after the checks above (a file removed, a directory in its place) cannot
  // change what is sent. O_NONBLOCK: opening a FIFO does not wait for a writer.
  const handle = await open(sent, constants.O_RDONLY | constants.O_NONBLOCK);
  try {
    const info = await handle.stat({ bigint: true });
    if (!info.isFile()) throw new Refusal(404);
    const tag = entityTag(info, encoding);
    const headers = {
      'Content-Type': contentTypes[path.extname(file)] ?? 'application/octet-stream',
      'Cache-Control': cacheControl,
      ETag: tag,
      'Last-Modified': new Date(Number(info.mtimeMs)).toUTCString(),
    };
    if (available.length > 0) headers.Vary = 'Accept-Encoding';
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
    const stream = handle.createReadStream({ start: 0, end: size - 1, autoClose: false });
    await pipeline(stream, async function* countBytes(chunks) {
      let count = 0;
      for await (const chunk of chunks) {
        count += chunk.length;
        yield chunk;
      }
      if (count !== size) throw new Error(`${sent} changed while it was sent`);
    }, response);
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

// Starts serving `roots` on 127.0.0.1:`port`; resolves to { url, server } once listening.
// `encodings`: the compressed copies the server may send (all by default; [] sends every file
// as it is, for measuring what compression gains).
export async function startServer({ roots, port = 0, encodings = allEncodings }) {
  const unknown = encodings.filter((name) => !allEncodings.includes(name));
  if (unknown.length > 0) throw new Error(`serve: no such encoding: ${unknown.join(', ')}`);
  const realRoots = await Promise.all(roots.map(async (root) => {
    try {
      return await realpath(path.resolve(root));
    } catch (error) {
      throw new Error(`serve: cannot serve ${root}: ${error.message}`);
    }
  }));
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      answer(response, 405, { Allow: 'GET, HEAD' });
      return;
    }
    try {
      await serveFile(request, response, realRoots, encodings);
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
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, server });
    });
  });
}

// As a command.
if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let port = 0;
  const portAt = args.indexOf('--port');
  if (portAt >= 0) {
    port = Number(args[portAt + 1]);
    args.splice(portAt, 2);
  }
  if (args.length === 0 || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node serve.mjs [--port N] DIR [DIR...]');
    process.exit(2);
  }
  try {
    const { url } = await startServer({ roots: args, port });
    console.log(`Phong Demo is served at ${url}  (Ctrl+C stops the server)`);
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}
