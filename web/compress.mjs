// compress.mjs: writes the compressed copies of a site's files, for web/serve.mjs (or any
// server that sends such copies as they are) to send to the browsers that take them.
//
//   node web/compress.mjs DIR
//
// Beside each file NAME of DIR and its subfolders it writes NAME.br (Brotli, the smaller) and
// NAME.gz (gzip, which every browser takes), each only when it is worth sending instead of the
// file; a copy that is not worth it any more, or whose file is gone, is removed (so every
// file of DIR ending in .br or .gz is taken for a copy). A copy that decodes to its file's
// bytes is kept as it is, so that a rebuild compresses only what changed; the times of the
// two decide nothing, since copying a site (cp, tar, rsync) sets them either way. Compression
// is done once per build, so it takes the slowest, smallest settings. Only node's own modules.
import { readdir, readFile, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

// A copy is worth sending when it saves at least this share of the file's size: below that,
// the browser's work of decoding buys next to nothing.
export const minimumSaving = 0.05;

// Each copy's suffix, how it is made, and how it is read back (never to more than `limit`
// bytes: a copy that decodes to more is not of its file).
const codecs = {
  '.br': {
    compress: (data) => promisify(zlib.brotliCompress)(data, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
        [zlib.constants.BROTLI_PARAM_LGWIN]: zlib.constants.BROTLI_MAX_WINDOW_BITS,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
      },
    }),
    decompress: (data, limit) => promisify(zlib.brotliDecompress)(data, { maxOutputLength: limit }),
  },
  '.gz': {
    compress: (data) => promisify(zlib.gzip)(data, { level: zlib.constants.Z_BEST_COMPRESSION }),
    decompress: (data, limit) => promisify(zlib.gunzip)(data, { maxOutputLength: limit }),
  },
};
const suffixes = Object.keys(codecs);

async function filesUnder(dir) {
  const files = [];
  for (const entry of await readdir(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) files.push(...await filesUnder(full));
    else if (entry.isFile()) files.push(full);
  }
  return files;
}

const isCopy = (file) => suffixes.includes(path.extname(file));

// True when `copy` (a file, or missing) decodes to `data` with the codec of `suffix`.
async function isCopyOf(copy, suffix, data) {
  const compressed = await readFile(copy).catch(() => null);
  if (compressed === null) return false;
  // One byte over the file's size is enough to tell a longer copy.
  const decoded = await codecs[suffix].decompress(compressed, data.length + 1).catch(() => null);
  return decoded !== null && decoded.equals(data);
}

// Brings the copies of one file up to date; resolves to the names of the copies written.
async function compressFile(file) {
  const data = await readFile(file);
  const written = [];
  await Promise.all(suffixes.map(async (suffix) => {
    const copy = file + suffix;
    if (await isCopyOf(copy, suffix, data)) return;
    const compressed = await codecs[suffix].compress(data);
    if (compressed.length <= data.length * (1 - minimumSaving)) {
      await writeFile(copy, compressed);
      written.push(path.basename(copy));
    } else {
      await rm(copy, { force: true });
    }
  }));
  return written;
}

// Brings the copies of every file under `dir` up to date; resolves to the names of the
// copies written, relative to `dir`.
export async function compressSite(dir) {
  const files = await filesUnder(dir);
  const present = new Set(files);
  const originalOf = (copy) => copy.slice(0, -path.extname(copy).length);
  // Copies of files that are gone go with them.
  const orphans = files.filter((file) => isCopy(file) && !present.has(originalOf(file)));
  await Promise.all(orphans.map((copy) => rm(copy, { force: true })));
  const written = await Promise.all(files.filter((file) => !isCopy(file)).map(async (file) => {
    const names = await compressFile(file);
    return names.map((name) => path.relative(dir, path.join(path.dirname(file), name)));
  }));
  return written.flat().sort();
}

// As a command.
if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 3) {
    console.error('usage: node compress.mjs DIR');
    process.exit(2);
  }
  try {
    const written = await compressSite(process.argv[2]);
    console.log(written.length ? `compress: wrote ${written.join(', ')}`
                               : 'compress: all copies up to date');
  } catch (error) {
    console.error(`compress: ${error.message}`);
    process.exit(1);
  }
}
