// GlGeomCylinder: counts, vertex and element generation, drawing and re-meshing of the cylinder.
#include "geom/GlGeomCylinder.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::sin, std::cos

#include "common/Assert.h"
#include "common/MathConstants.h"

namespace {
constexpr int kMinSlices = 3;
constexpr int kMinStacksOrRings = 1;
constexpr int kMaxCount = 255;
}  // namespace

int GlGeomCylinder::GetNumElements() const {
    return (6 * (numStacks + 2 * numCapRings) - 6) * numSlices;
}

int GlGeomCylinder::GetVertexCountTextured() const {
    return (numStacks + 1) * (numSlices + 1) + 2 * (numSlices * numCapRings + 1);
}

int GlGeomCylinder::GetVertexCountPlain() const {
    return (numStacks + 2 * numCapRings + 1) * numSlices + 2;
}

int GlGeomCylinder::CapElementCount() const {
    return 3 * numSlices * (2 * numCapRings - 1);
}

// Vertex index layout, n = numSlices, S = numStacks, R = numCapRings:
//
//   0                                 bottom centre (0, -1, 0)
//   B(c, j) = c*R + j                 bottom ring j = 1..R of slice c = 0..n-1, radius j/R
//   n*R + 1                           top centre (0, 1, 0)
//   T(c, j) = n*R + 1 + c*R + j       top ring j of slice c
//   W(c, k) = 2*n*R + 2 + c*(S+1) + k side row k = 0..S of column c, y = 2k/S - 1
//
//   one slice of a cap (R = 3):          the side, unrolled (column n repeats column 0
//                                        with s = 1, textured meshes only):
//     B(c,3) ---- B(c+1,3)   rim          W(0,S) --- W(1,S) --- ... --- W(n,S)   t = 1
//       |            |                      |    \     |    \            |
//     B(c,2) ---- B(c+1,2)   two            ...         ...              ...
//       |            |       triangles      |    \     |    \            |
//     B(c,1) ---- B(c+1,1)   per quad     W(0,0) --- W(1,0) --- ... --- W(n,0)   t = 0
//           \      /                      s = 0                          s = 1
//            centre          fan
//
//   vertices: textured (S+1)(n+1) + 2(nR+1), plain (S+2R+1)n + 2
//   elements: each cap 3n(2R-1) (a centre fan, then two triangles per quad between rings),
//             side 6nS; in all (6(S+2R) - 6)n, as bottom cap, top cap, side.
//   Cap rims and side ends share positions, not vertices: the normals differ, the edge is sharp.
void GlGeomCylinder::FillMeshBuffers(float* vertexBuffer, unsigned int* EBOdataBuffer,
                                     int vertPosOffset, int normalOffset, int texCoordsOffset,
                                     unsigned int stride) {
    PH_ASSERT("GlGeomCylinder", vertPosOffset >= 0 && stride > 0);
    const int n = numSlices;
    const int S = numStacks;
    const int R = numCapRings;
    const bool textured = texCoordsOffset >= 0;
    const int numColumns = textured ? n + 1 : n;

    const VertexWriter vertices{vertexBuffer, vertPosOffset, normalOffset, texCoordsOffset, stride};
    const int bottomCentre = 0;
    const int topCentre = n * R + 1;
    const int firstSide = 2 * n * R + 2;
    vertices.Put(bottomCentre, 0.0f, -1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.5f, 0.5f);
    vertices.Put(topCentre, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f);
    for (int c = 0; c < numColumns; c++) {
        const float theta = (static_cast<float>(c % n) * kTwoPiFloat) / static_cast<float>(n);
        const float dx = -static_cast<float>(std::sin(static_cast<double>(theta)));
        const float dz = -static_cast<float>(std::cos(static_cast<double>(theta)));
        if (c < n) {
            for (int j = 1; j <= R; j++) {
                const float r = static_cast<float>(j) / static_cast<float>(R);
                const float x = r * dx;
                const float z = r * dz;
                // The texture square covers the disc; the bottom is mirrored left-right so
                // that it reads unmirrored from below.
                const float u = (x + 1.0f) * 0.5f;
                const float v = (1.0f - z) * 0.5f;
                vertices.Put(c * R + j, x, -1.0f, z, 0.0f, -1.0f, 0.0f, 1.0f - u, v);
                vertices.Put(topCentre + c * R + j, x, 1.0f, z, 0.0f, 1.0f, 0.0f, u, v);
            }
        }
        const float s = static_cast<float>(c) / static_cast<float>(n);
        for (int k = 0; k <= S; k++) {
            const float t = static_cast<float>(k) / static_cast<float>(S);
            vertices.Put(firstSide + c * (S + 1) + k, dx, (t + t) - 1.0f, dz, dx, 0.0f, dz, s, t);
        }
    }

    auto B = [R](int c, int j) { return static_cast<unsigned int>(c * R + j); };
    auto T = [=](int c, int j) { return static_cast<unsigned int>(topCentre + c * R + j); };
    auto W = [=](int c, int k) { return static_cast<unsigned int>(firstSide + c * (S + 1) + k); };
    unsigned int* toEbo = EBOdataBuffer;
    auto triangle = [&toEbo](unsigned int a, unsigned int b, unsigned int c) {
        *toEbo++ = a;
        *toEbo++ = b;
        *toEbo++ = c;
    };
    for (int i = 0; i < n; i++) {  // bottom cap, counter-clockwise seen from below
        const int next = (i + 1) % n;
        triangle(bottomCentre, B(next, 1), B(i, 1));
        for (int j = 1; j < R; j++) {
            triangle(B(i, j), B(next, j), B(next, j + 1));
            triangle(B(i, j), B(next, j + 1), B(i, j + 1));
        }
    }
    for (int i = 0; i < n; i++) {  // top cap, counter-clockwise seen from above
        const int next = (i + 1) % n;
        triangle(topCentre, T(i, 1), T(next, 1));
        for (int j = 1; j < R; j++) {
            triangle(T(next, j), T(i, j), T(i, j + 1));
            triangle(T(next, j), T(i, j + 1), T(next, j + 1));
        }
    }
    for (int i = 0; i < n; i++) {  // side
        const int c1 = textured ? i + 1 : (i + 1) % n;
        for (int k = 0; k < S; k++) {
            triangle(W(c1, k), W(i, k + 1), W(i, k));
            triangle(W(c1, k), W(c1, k + 1), W(i, k + 1));
        }
    }
}

void GlGeomCylinder::InitializeAttribLocations(int posLoc, int normalLoc, int texCoordsLoc) {
    GlGeomBase::InitializeAttribLocations(posLoc, normalLoc, texCoordsLoc);
    buffersCurrent = buffersFilled;  // a failed fill keeps the mesh stale: the next draw retries
}

void GlGeomCylinder::RebuildIfStale() {
    CheckInitialized();
    if (!buffersCurrent) {
        InitializeAttribLocations(posLoc, normalLoc, texCoordsLoc);
    }
}

void GlGeomCylinder::DrawSide() {
    RebuildIfStale();
    DrawElementRange(6 * numStacks * numSlices, 2 * CapElementCount());
}

void GlGeomCylinder::DrawBottomCap() {
    RebuildIfStale();
    DrawElementRange(CapElementCount(), 0);
}

void GlGeomCylinder::DrawTopCap() {
    RebuildIfStale();
    DrawElementRange(CapElementCount(), CapElementCount());
}

void GlGeomCylinder::SetResolution(int slices, int stacks, int capRings) {
    if (slices != numSlices || stacks != numStacks || capRings != numCapRings) {
        numSlices = std::clamp(slices, kMinSlices, kMaxCount);
        numStacks = std::clamp(stacks, kMinStacksOrRings, kMaxCount);
        numCapRings = std::clamp(capRings, kMinStacksOrRings, kMaxCount);
        buffersCurrent = false;
    }
}
