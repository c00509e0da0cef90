// GlGeomSphere: counts, vertex and element generation, drawing and re-meshing of the sphere.
#include "geom/GlGeomSphere.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::sin, std::cos
#include <vector>     // the per-ring table of one fill

#include "common/Assert.h"
#include "common/MathConstants.h"

namespace {
constexpr int kMinCount = 3;
constexpr int kMaxCount = 255;
}  // namespace

int GlGeomSphere::GetNumElements() const {
    return (6 * numStacks - 6) * numSlices;
}

int GlGeomSphere::GetVertexCountTextured() const {
    return (numStacks - 1) * (numSlices + 1) + 2;
}

int GlGeomSphere::GetVertexCountPlain() const {
    return (numStacks - 1) * numSlices + 2;
}

// Vertex grid, n = numSlices, S = numStacks (here n = 4, S = 4, textured):
//
//   ring j           column c = 0    1    2    3    4 (= 0 again, s = 1; textured only)
//   S  north pole          1 ------------------------  (one vertex, texture (0.5, 1))
//   S-1                    4    7   10   13   16
//   ...                    3    6    9   12   15
//   1                      2    5    8   11   14
//   0  south pole          0 ------------------------  (one vertex, texture (0.5, 0))
//
//   V(c, j) = 2 + (S - 1)*c + (j - 1); texture (c/n, j/S)
//   vertices: textured (S - 1)(n + 1) + 2, plain (S - 1)n + 2 (no seam column)
//   elements: per column, from south to north, the pole fan triangle, the quads between rings
//   (split along V(c, j) -> V(c+1, j+1)), and the north fan triangle: (6S - 6)n in all.
void GlGeomSphere::FillMeshBuffers(float* vertexBuffer, unsigned int* EBOdataBuffer,
                                   int vertPosOffset, int normalOffset, int texCoordsOffset,
                                   unsigned int stride) {
    // The condition is reported as written, spacing included.
    // clang-format off
    PH_ASSERT("GlGeomSphere", vertPosOffset >= 0 && stride>0);
    // clang-format on
    const int n = numSlices;
    const int S = numStacks;
    const bool textured = texCoordsOffset >= 0;
    const int numColumns = textured ? n + 1 : n;

    const VertexWriter vertices{vertexBuffer, vertPosOffset, normalOffset, texCoordsOffset, stride};
    // One vertex: position and normal are the same unit vector.
    auto writeVertex = [&](int index, float sinTheta, float cosTheta, float sinPhi, float cosPhi,
                           float s, float t) {
        const float x = -(sinPhi * sinTheta);
        const float y = -cosPhi;
        const float z = -(sinPhi * cosTheta);
        vertices.Put(index, x, y, z, x, y, z, s, t);
    };
    // The poles sit at theta = 0, so their x and z come out as -0.0.
    writeVertex(0, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.0f);
    writeVertex(1, 0.0f, 1.0f, 0.0f, static_cast<float>(std::cos(static_cast<double>(kPiFloat))),
                0.5f, 1.0f);
    // Every column meets the same rings: work out each ring's t and polar angle once.
    const size_t ringCount = S > 0 ? static_cast<size_t>(S) : 0;  // the constructor takes any count
    std::vector<float> ringT(ringCount), ringSin(ringCount), ringCos(ringCount);
    for (int j = 1; j < S; j++) {
        ringT[j] = static_cast<float>(j) / static_cast<float>(S);
        const float phi = ringT[j] * kPiFloat;
        ringSin[j] = static_cast<float>(std::sin(static_cast<double>(phi)));
        ringCos[j] = static_cast<float>(std::cos(static_cast<double>(phi)));
    }
    for (int c = 0; c < numColumns; c++) {
        const float theta = (static_cast<float>(c % n) * kTwoPiFloat) / static_cast<float>(n);
        const float sinTheta = static_cast<float>(std::sin(static_cast<double>(theta)));
        const float cosTheta = static_cast<float>(std::cos(static_cast<double>(theta)));
        const float s = static_cast<float>(c) / static_cast<float>(n);
        for (int j = 1; j < S; j++) {
            writeVertex(2 + (S - 1) * c + (j - 1), sinTheta, cosTheta, ringSin[j], ringCos[j], s,
                        ringT[j]);
        }
    }

    auto V = [S](int c, int j) { return static_cast<unsigned int>(2 + (S - 1) * c + (j - 1)); };
    unsigned int* toEbo = EBOdataBuffer;
    for (int i = 0; i < n; i++) {
        const int c0 = i;
        const int c1 = textured ? i + 1 : (i + 1) % n;
        for (int j = 1; j < S; j++) {
            const unsigned int a = j == 1 ? 0u : V(c0, j - 1);
            const unsigned int b = V(c1, j);
            const unsigned int d = V(c0, j);
            const unsigned int e = j == S - 1 ? 1u : V(c1, j + 1);
            *toEbo++ = a;
            *toEbo++ = b;
            *toEbo++ = d;
            *toEbo++ = d;
            *toEbo++ = b;
            *toEbo++ = e;
        }
    }
    PH_ASSERT("GlGeomSphere", toEbo - EBOdataBuffer == GetNumElements());
}

void GlGeomSphere::Draw() {
    CheckInitialized();
    if (builtSlices != numSlices || builtStacks != numStacks) {
        InitializeAttribLocations(posLoc, normalLoc, texCoordsLoc);
        if (buffersFilled) {  // a failed fill leaves the sphere stale: the next Draw retries
            builtSlices = numSlices;
            builtStacks = numStacks;
        }
    }
    DrawElementRange(GetNumElements(), 0);
}

void GlGeomSphere::SetResolution(int slices, int stacks) {
    if (slices != numSlices || stacks != numStacks) {
        numSlices = std::clamp(slices, kMinCount, kMaxCount);
        numStacks = std::clamp(stacks, kMinCount, kMaxCount);
    }
}
