// page-link-glsl.js: the edited GLSL files in the link to the view. Beside "Copy link", a box
// offers to carry them as well (it shows while a file differs from the shipped one), as one
// more pair of the fragment:
//
//   index.html#light2.on=off&glsl=H4sIAAAAAAAAA...
//
// Its value is the edited files as a JSON list of [file name, text] pairs, gzip-compressed by
// the browser (CompressionStream) and written in base64url (RFC 4648's URL alphabet, without
// padding). Opened, the value is read as strictly as the rest of the link, all of it before
// any of it is used: anything wrong and no edit is used, and one message says why; the rest of
// the link follows its own rules (page-link.js). The edits go into the GLSL editor, which
// opens with them, and are drawn only when the student applies them.
//
// The texts reach the editor through window.phongGlslProgram (glsl-editor-host.js), which
// also tells which files are edited.
import { maxGlslFileBytes } from './page-program.js';

const pairName = 'glsl';
// Longer than both files at the most they may hold, as GLSL compresses (about 5 : 1), and
// shorter than the address any current browser takes.
export const maxGlslLinkLength = 512 * 1024;
// Decompressed, the list holds each file's bytes as JSON text: 2 bytes for one at the most (an
// escaped newline, tab or quote), 6 only for another control character, which a GLSL file does
// not hold. 4 leaves room, and a gzip "bomb" is stopped there.
const jsonBytesPerByte = 4;

// The program's limit of a file is in bytes (maxGlslFileBytes, from its table); the editor's
// rule for it (web/editor/src/glsl-text.mjs, which the build copies beside the page's files as
// glsl-text.js), loaded only when a link needs it.
const textRules = () => import('./glsl-text.js');
const count = (n) => n.toLocaleString('en');

class GlslLinkRefused extends Error {}

function excerpt(text, n = 40) {
  return text.length > n ? `${text.slice(0, n)}\u2026` : text;
}

// --- base64url and gzip ---------------------------------------------------------------------
function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]+$/.test(text) || text.length % 4 === 1) {
    throw new GlslLinkRefused(`${pairName}= is not base64url text`);
  }
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

async function gzip(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The slices gzip data is fed to the decompressor in. The decompressor inflates each chunk it
// is given whole, into its queue, however little of it is read: a link of half a megabyte
// given at once inflates to hundreds of megabytes before the limit can be seen. Deflate
// expands a byte to at most about 1,032, so a slice adds at most about 1 MiB past the limit.
const inflateSliceBytes = 1024;

// The bytes that `bytes` (gzip data) decompress to; refused past `limit` bytes, without
// decompressing further. The next slice goes in only once the last one's output is read out
// (the stream holds a write back until its output is taken).
async function gunzip(bytes, limit) {
  const stream = new DecompressionStream('gzip');
  const writer = stream.writable.getWriter();
  const reader = stream.readable.getReader();
  let stopped = false;
  const feeding = (async () => {
    for (let at = 0; at < bytes.length && !stopped; at += inflateSliceBytes) {
      await writer.write(bytes.subarray(at, at + inflateSliceBytes));
    }
    if (!stopped) await writer.close();
  })();
  feeding.catch(() => {});  // a broken stream is seen by the reader too, and said there
  const chunks = [];
  let length = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > limit) {
        stopped = true;
        reader.cancel();
        throw new GlslLinkRefused(`${pairName}= decompresses to more than ${count(limit)} bytes`);
      }
      chunks.push(value);
    }
    await feeding;
  } catch (error) {
    stopped = true;
    if (error instanceof GlslLinkRefused) throw error;
    throw new GlslLinkRefused(`${pairName}= is not whole gzip data`);
  }
  const whole = new Uint8Array(length);
  let offset = 0;
  for (const chunk of chunks) {
    whole.set(chunk, offset);
    offset += chunk.length;
  }
  return whole;
}

// --- Reading a link -------------------------------------------------------------------------
// The texts carried by `value` ({ file name: text }), for the GLSL files `files`.
async function readEdits(value, files) {
  if (value.length > maxGlslLinkLength) {
    throw new GlslLinkRefused(`${pairName}= is longer than ${count(maxGlslLinkLength)} characters`);
  }
  const { bytesText, overBytes, utf8Length } = await textRules();
  const maxBytes = maxGlslFileBytes();
  const bytes = await gunzip(fromBase64Url(value), files.length * maxBytes * jsonBytesPerByte);
  let list;
  try {
    list = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
  } catch {
    throw new GlslLinkRefused('its GLSL edits are not JSON text');
  }
  const isPair = (p) => Array.isArray(p) && p.length === 2 && typeof p[0] === 'string' &&
                        typeof p[1] === 'string';
  if (!Array.isArray(list) || list.length === 0 || !list.every(isPair)) {
    throw new GlslLinkRefused('its GLSL edits are not a list of [file name, text] pairs');
  }
  const texts = {};
  for (const [file, text] of list) {
    if (!files.includes(file)) throw new GlslLinkRefused(`"${excerpt(file)}" is not a GLSL file of the demo`);
    if (file in texts) throw new GlslLinkRefused(`it carries ${file} twice`);
    if (overBytes(text, maxBytes)) {
      throw new GlslLinkRefused(`its ${file} holds ${count(utf8Length(text))} bytes, more than the ` +
                                `${bytesText(maxBytes)} a file may hold`);
    }
    texts[file] = text;
  }
  return texts;
}

// The fragment `fragment` without its glsl= pair, whose edits go to the editor once read;
// `warn(text)` says why they were not used.
export function takeGlslEdits(fragment, warn) {
  const pairs = fragment === '' ? [] : fragment.split('&');
  const carried = pairs.filter((pair) => pair.startsWith(`${pairName}=`));
  if (carried.length === 0) return fragment;
  const refuse = (why) => warn(`The address's GLSL edits were not used, because ${why}; the ` +
                               'GLSL editor keeps the files it has.');
  if (carried.length > 1) {
    refuse(`it carries ${pairName}= twice`);
  } else {
    const program = window.phongGlslProgram;
    // The files' names come from the program once it has started (glsl-editor-host.js).
    program.started.then(() => readEdits(carried[0].slice(pairName.length + 1), program.files)).then(
      (texts) => program.openWithTexts(texts),
      (error) => {
        if (!(error instanceof GlslLinkRefused)) throw error;
        refuse(error.message);
      });
  }
  return pairs.filter((pair) => !pair.startsWith(`${pairName}=`)).join('&');
}

// --- Writing a link -------------------------------------------------------------------------
// The box beside "Copy link" (`button`), shown while there are edits to carry.
export function setUpGlslInLink(button) {
  const label = document.createElement('label');
  label.className = 'glsl-in-link';
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.id = 'link-glsl';
  label.append(box, ' with the edited GLSL');
  button.after(label);
  const refresh = () => {
    label.hidden = Object.keys(window.phongGlslProgram?.editedTexts() ?? {}).length === 0;
  };
  refresh();
  window.addEventListener('phong-glsl-edited', refresh);
  return box;
}

// For "Copy link": the glsl= pair ('' for none) and what to add to the status.
export async function glslLinkPair(box) {
  if (!box.checked || box.closest('label').hidden) return { pair: '', note: '' };
  const texts = window.phongGlslProgram.editedTexts();
  const files = Object.keys(texts);
  if (files.length === 0) return { pair: '', note: '' };
  const json = new TextEncoder().encode(JSON.stringify(Object.entries(texts)));
  const value = toBase64Url(await gzip(json));
  if (value.length > maxGlslLinkLength) {
    return { pair: '', note: ` The edited GLSL is not in it: compressed, it takes ${count(value.length)} ` +
                             `characters, and a link carries at most ${count(maxGlslLinkLength)}.` };
  }
  return { pair: `${pairName}=${value}`, note: ` It carries the edits of ${files.join(' and ')}.` };
}
