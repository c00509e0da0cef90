// Compares a rendered picture with a reference so that what legitimately differs passes and a
// missing, moved, resized or recoloured object fails.
//
// What legitimately differs: the same scene rendered by llvmpipe on another CPU or with
// another vector width rounds the shading and the texture filtering differently, by a few
// steps per channel, and could shift single pixels along the edges of triangles. An object
// that is missing or changed differs by much more, in a solid patch. So a picture matches
// when
//   - every channel of most pixels is within `channel` of the reference,
//   - at most `maxDifferingPixels` pixels are beyond it, and
//   - no `patch` x `patch` square of pixels is beyond it throughout.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/PngFile.h"

struct PictureTolerance {
    int channel;             // a pixel differs when one of its channels is off by more
    int maxDifferingPixels;  // a picture differs when more pixels than this differ
    int patch;               // ... or when a square of patch x patch pixels differs throughout
};

// The tolerance of the scene's reference pictures, from renderings of every reference view
// by llvmpipe with the features of other CPUs (GALLIUM_OVERRIDE_CPU_CAPS): with AVX, or
// with one thread (LP_NUM_THREADS=1), the frames are identical; with SSSE3 or SSE4.1 (128-bit
// vectors) at most 123 pixels of a frame differ, by 1 or 2 per channel; with SSE2 or SSE3
// alone (the x86-64 baseline), or with no SSE at all, most lit pixels differ, by up to 10 to
// 13 as the shaders changed, and by up to 7 on average over a 16 x 16 square. No rendering
// moved an edge by a pixel.
// - channel 16: above those 13, below the change of a recoloured object: the floor's ripples
//   a quarter turn of the clock apart differ by 27, a light marker's colour changed by 0.1
//   by 25, a swapped texture by far more. (A change of the lighting below 13 everywhere, such
//   as a global ambient of 0.2 instead of 0.1, looks like an SSE2 machine and passes.)
// - 40 pixels: no legitimate difference goes beyond 16; one light marker covers about 158
//   pixels, the caps drawn with the wrong texture change 1500, a missing triangle of the
//   coarsest sphere 380.
// - patch 3: a fault smaller than 40 pixels still fails when it is a compact patch.
extern const PictureTolerance sceneTolerance;

// The result of comparing two pictures of the same size.
struct PictureDifference {
    bool sizesMatch = false;
    int differingPixels = 0;           // pixels with a channel off by more than the tolerance
    int solidPatches = 0;              // patch x patch squares that differ throughout
    int largestChannelDifference = 0;  // over all compared pixels
    int firstX = -1, firstY = -1;      // a differing pixel (y from the bottom), -1 when none

    bool Within(const PictureTolerance& tolerance) const {
        return sizesMatch && differingPixels <= tolerance.maxDifferingPixels && solidPatches == 0;
    }
    std::string Describe() const;
};

// Compares `actual` with `expected`. Pixels where `ignore` (same size, may be null) is not
// black are left out: parts of the picture that change with the animation clock.
PictureDifference ComparePictures(const RgbaImage& actual, const RgbaImage& expected,
                                  const PictureTolerance& tolerance,
                                  const RgbaImage* ignore = nullptr);

// A GoogleTest assertion: EXPECT_TRUE(PictureMatches(actual, reference, sceneTolerance, name)).
// On failure the actual picture and a map of its differing pixels (white on black) are
// written to <name>-actual.png and <name>-difference.png in the working directory.
::testing::AssertionResult PictureMatches(const RgbaImage& actual, const RgbaImage& expected,
                                          const PictureTolerance& tolerance,
                                          const std::string& name,
                                          const RgbaImage* ignore = nullptr);

// The pixels where the two pictures differ at all, white on black: where a clock-driven
// animation changes the picture. Merges into `mask` when it already holds a picture.
void MarkDifferingPixels(const RgbaImage& a, const RgbaImage& b, RgbaImage& mask);
