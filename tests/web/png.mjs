// png.mjs: reading and writing the PNG pictures the tests compare, with node's zlib alone.
//
// Reads what the tests meet: 8-bit greyscale, RGB and RGBA, grey with alpha, not interlaced
// (the desktop's reference pictures and Chromium's screenshots). Pictures are { width,
// height, rgba }: rgba holds 4 bytes per pixel, rows from the top.
import { inflateSync, deflateSync } from 'node:zlib';
import { readFileSync, writeFileSync } from 'node:fs';

const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const channelsOf = { 0: 1, 2: 3, 4: 2, 6: 4 };  // PNG colour type -> channels

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

export function decodePng(bytes) {
  if (!bytes.subarray(0, 8).equals(signature)) throw new Error('not a PNG file');
  let width = 0, height = 0, depth = 0, colourType = 0, interlace = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      [depth, colourType] = [body[8], body[9]];
      interlace = body[12];
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const channels = channelsOf[colourType];
  if (depth !== 8 || channels === undefined || interlace !== 0) {
    throw new Error(`unsupported PNG: depth ${depth}, colour type ${colourType}, interlace ${interlace}`);
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predictor === undefined) throw new Error(`bad PNG filter ${filter}`);
      rows[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const p = rows.subarray(i * channels, (i + 1) * channels);
    const [r, g, b, alpha] = channels >= 3 ? [p[0], p[1], p[2], p[3] ?? 255] : [p[0], p[0], p[0], p[1] ?? 255];
    rgba.set([r, g, b, alpha], i * 4);
  }
  return { width, height, rgba };
}

export function readPng(path) {
  return decodePng(readFileSync(path));
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

// RGBA, 8 bits, no filtering: for pictures the tests leave behind when a comparison fails.
export function writePng(path, { width, height, rgba }) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) {
    rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  }
  writeFileSync(path, Buffer.concat([signature, chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]));
}

// The part of `image` of `width` x `height` pixels whose top left corner is (`left`, `top`).
export function cropped(image, { left, top, width, height }) {
  if (left < 0 || top < 0 || left + width > image.width || top + height > image.height) {
    throw new Error(`a ${width} x ${height} part at (${left}, ${top}) is not inside ${image.width} x ${image.height}`);
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let row = 0; row < height; ++row) {
    const start = ((top + row) * image.width + left) * 4;
    image.rgba.copy(rgba, row * width * 4, start, start + width * 4);
  }
  return { width, height, rgba };
}

// The share of pixels in which some colour channel differs by more than `tolerance`
// (alpha is not compared: the window and the page show none). Pictures of other sizes: 1.
export function shareOfDifferingPixels(a, b, tolerance) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  let differing = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    if (Math.abs(a.rgba[i] - b.rgba[i]) > tolerance || Math.abs(a.rgba[i + 1] - b.rgba[i + 1]) > tolerance ||
        Math.abs(a.rgba[i + 2] - b.rgba[i + 2]) > tolerance) {
      ++differing;
    }
  }
  return differing / (a.width * a.height);
}

// As shareOfDifferingPixels, but a pixel counts only when no pixel within `radius` of the same
// place in the other picture matches it, in either direction: one-pixel-wide lines that two
// rasterisers place a pixel apart match; a line that is missing does not.
export function shareUnmatched(a, b, tolerance, radius = 1) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  const { width, height } = a;
  const near = (p, q, x, y) => {
    const i = (y * width + x) * 4;
    for (let dy = -radius; dy <= radius; ++dy) {
      for (let dx = -radius; dx <= radius; ++dx) {
        const qx = x + dx, qy = y + dy;
        if (qx < 0 || qy < 0 || qx >= width || qy >= height) continue;
        const j = (qy * width + qx) * 4;
        if (Math.abs(p.rgba[i] - q.rgba[j]) <= tolerance && Math.abs(p.rgba[i + 1] - q.rgba[j + 1]) <= tolerance &&
            Math.abs(p.rgba[i + 2] - q.rgba[j + 2]) <= tolerance) {
          return true;
        }
      }
    }
    return false;
  };
  let unmatched = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      if (!near(a, b, x, y) || !near(b, a, x, y)) ++unmatched;
    }
  }
  return unmatched / (width * height);
}
