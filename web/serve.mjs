// serve.mjs: a small static file server for the page, on the loopback address only.
//
//   node web/serve.mjs [--port N] DIR [DIR...]
//
// Serves the files of the first DIR that has the asked-for path (later folders fill in what
// earlier ones lack: the browser tests lay a changed data package over the built site), and
// prints the page's address. Port 0, the default, lets the system choose a free port. Only
// node's own modules: nothing to install.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';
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

// The file under one of `roots` for a URL path, or null. Paths that climb out of a root
// (after decoding, "..") are refused.
async function findFile(roots, urlPath) {
  let relative;
  try {
    relative = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (relative.endsWith('/')) relative += 'index.html';
  for (const root of roots) {
    const file = path.join(root, relative);
    if (!file.startsWith(root + path.sep)) return null;
    const info = await stat(file).catch(() => null);
    if (info && info.isFile()) return file;
  }
  return null;
}

// Starts serving `roots` on 127.0.0.1:`port`; resolves to { url, server } once listening.
export function startServer({ roots, port = 0 }) {
  const absoluteRoots = roots.map((root) => path.resolve(root));
  const server = createServer(async (request, response) => {
    const { pathname } = new URL(request.url, 'http://127.0.0.1');
    const file = request.method === 'GET' || request.method === 'HEAD'
      ? await findFile(absoluteRoots, pathname) : null;
    if (file === null) {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
      response.end('Not found\n');
      return;
    }
    const body = await readFile(file);
    response.writeHead(200, {
      'Content-Type': contentTypes[path.extname(file)] ?? 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-store',  // a rebuild shows at the next reload
    });
    response.end(request.method === 'HEAD' ? undefined : body);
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
  const { url } = await startServer({ roots: args, port });
  console.log(`Phong Demo is served at ${url}  (Ctrl+C stops the server)`);
}
