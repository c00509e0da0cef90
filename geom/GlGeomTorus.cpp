// GlGeomTorus: counts, vertex and element generation, drawing and re-meshing of the torus.
#include "geom/GlGeomTorus.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::sin, std::cos
#include <vector>     // the per-side table of one fill

#include "common/Assert.h"
#include "common/MathConstants.h"

namespace {
constexpr int kMinCount = 3;
constexpr int kMaxCount = 255;
}  // namespace

int GlGeomTorus::GetNumElements() const {
    return 6 * numRings * numSides;
}

int GlGeomTorus::GetVertexCountTextured() const {
    return (numRings + 1) * (numSides + 1);
}

int GlGeomTorus::GetVertexCountPlain() const {
    return numRings * numSides;
}

// Vertex grid, A = numRings, B = numSides, W = vertices per ring (B + 1 textured, B plain):
//
//   side j    ring i = 0      1        ...   A (= ring 0 again, s = 1; textured only)
//   B (= 0, t = 1)  B        W + B            A*W + B
//   ...
//   1               1        W + 1            A*W + 1
//   0               0        W                A*W
//
//   vertex i*W + j; texture (i/A, j/B)
//   vertices: textured (A + 1)(B + 1), plain A*B (both seams shared)
//   elements: two triangles per grid cell, ring by ring and side by side: 6AB
void GlGeomTorus::FillMeshBuffers(float* vertexBuffer, unsigned int* EBOdataBuffer,
                                  int vertPosOffset, int normalOffset, int texCoordsOffset,
                                  unsigned int stride) {
    PH_ASSERT("GlGeomTorus", vertPosOffset >= 0 && stride > 0);
    const int A = numRings;
    const int B = numSides;
    const float r = minorRadius;
    const bool textured = texCoordsOffset >= 0;
    const int ringCount = textured ? A + 1 : A;
    const int W = textured ? B + 1 : B;

    // Every ring has the same cross-section: work out each side's (a, b) once, not per ring.
    const size_t sideCount = W > 0 ? static_cast<size_t>(W) : 0;  // the constructor takes any count
    std::vector<float> sideA(sideCount), sideB(sideCount);
    for (int j = 0; j < W; j++) {
        const float phi = (static_cast<float>(j % B) * kTwoPiFloat) / static_cast<float>(B);
        sideA[j] = -static_cast<float>(std::cos(static_cast<double>(phi)));
        sideB[j] = -static_cast<float>(std::sin(static_cast<double>(phi)));
    }

    const VertexWriter vertices{vertexBuffer, vertPosOffset, normalOffset, texCoordsOffset, stride};
    for (int i = 0; i < ringCount; i++) {
        const float theta = (static_cast<float>(i % A) * kTwoPiFloat) / static_cast<float>(A);
        const float ex = -static_cast<float>(std::sin(static_cast<double>(theta)));
        const float ez = -static_cast<float>(std::cos(static_cast<double>(theta)));
        const float s = static_cast<float>(i) / static_cast<float>(A);
        for (int j = 0; j < W; j++) {
            const float a = sideA[j];
            const float b = sideB[j];
            const float fromAxis = 1.0f + r * a;
            vertices.Put(i * W + j, fromAxis * ex, r * b, fromAxis * ez, a * ex, b, a * ez, s,
                         static_cast<float>(j) / static_cast<float>(B));
        }
    }

    unsigned int* toEbo = EBOdataBuffer;
    for (int k = 0; k < A; k++) {
        const unsigned int P = W * k;
        const unsigned int Q = W * (textured ? k + 1 : (k + 1) % A);
        for (int m = 0; m < B; m++) {
            const unsigned int m0 = m;
            const unsigned int m1 = textured ? m + 1 : (m + 1) % B;
            *toEbo++ = Q + m0;
            *toEbo++ = P + m1;
            *toEbo++ = P + m0;
            *toEbo++ = Q + m0;
            *toEbo++ = Q + m1;
            *toEbo++ = P + m1;
        }
    }
}

void GlGeomTorus::InitializeAttribLocations(int posLoc, int normalLoc, int texCoordsLoc) {
    GlGeomBase::InitializeAttribLocations(posLoc, normalLoc, texCoordsLoc);
    buffersCurrent = buffersFilled;  // a failed fill keeps the mesh stale: the next draw retries
}

void GlGeomTorus::Draw() {
    CheckInitialized();
    if (!buffersCurrent) {
        InitializeAttribLocations(posLoc, normalLoc, texCoordsLoc);
    }
    DrawElementRange(GetNumElements(), 0);
}

void GlGeomTorus::SetResolution(int sides, int rings, float radius) {
    // != rather than a tolerance: any other radius, and NaN, counts as a change.
    if (sides != numSides || rings != numRings || radius != minorRadius) {
        numSides = std::clamp(sides, kMinCount, kMaxCount);
        numRings = std::clamp(rings, kMinCount, kMaxCount);
        minorRadius = radius;
        buffersCurrent = false;
    }
}
