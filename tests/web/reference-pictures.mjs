// reference-pictures.mjs: the browser's pictures against the desktop's reference pictures
// (tests/app/reference/), with what may differ between the two renderers.
import assert from 'node:assert/strict';

import { referencePath } from './demo-page.mjs';
import { readPng, shareOfDifferingPixels, shareUnmatched, writePng } from './png.mjs';

// Against the desktop's pictures (llvmpipe) the browser's (SwiftShader) may differ where the
// two renderers round differently: both rasterise with the same fill rules and shade in 32-bit
// floats, but their texture filtering, mipmap generation and pow/normalize differ in the last
// bits. Measured on the default view: 0.3% of the pixels differ by more than 2 levels, 0.006%
// (30 pixels, on edges) by more than 8. A pixel counts as differing beyond 8 levels, and at
// most 0.05% of the pixels (240 of 800 x 600) may: eight times what was seen, and still less
// than one light marker (about 170 pixels) plus anything else.
const channelTolerance = 8;
const maxShareDiffering = 0.0005;
// The wireframe differs in two more ways. Each renderer places a one-pixel line a pixel apart
// here and there: a pixel that finds a match within one pixel is not counted. And along a line
// the texture's level of detail comes from derivatives across a one-pixel primitive, which
// each renderer makes up its own way: colours differ by up to 24 levels there. Beyond that,
// 0.005% of the pixels were seen to differ; at most 0.05% may, as for the filled pictures. A
// light off (0.8%) or the edges of the faces that culling drops (0.26%) are well beyond.
const lines = { channelTolerance: 24, radius: 1, maxShareDiffering: 0.0005 };
// The lesson's wireframes are seen nearer, at resolution 24: the lines of the surface of
// revolution lie a pixel or two apart, and the made-up levels of detail there differ by more,
// up to about 96 levels. 0.15% of the pixels differ by more than 24, 0.018% by more than 48;
// beyond 48, at most 0.05% may. A light off (0.98%) is well beyond.
const fineLines = { ...lines, channelTolerance: 48 };

// `wireframe`: true for the lines of the scene's own views, 'fine' for the lesson's;
// `reference`: another picture of the desktop's than tests/app/reference/<name>.png.
export function expectLike(actual, name, { wireframe = false, reference = readPng(referencePath(name)) } = {}) {
  const rule = wireframe === 'fine' ? fineLines : lines;
  const share = wireframe
    ? shareUnmatched(actual, reference, rule.channelTolerance, rule.radius)
    : shareOfDifferingPixels(actual, reference, channelTolerance);
  const limit = wireframe ? rule.maxShareDiffering : maxShareDiffering;
  if (share > limit) writePng(`web-${name}-actual.png`, actual);
  assert.ok(share <= limit,
            `${name}: ${(share * 100).toFixed(3)}% of the pixels differ from the desktop's picture`);
}
