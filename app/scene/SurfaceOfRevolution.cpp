// The surface of revolution's vertices and triangle strips, computed into caller-owned arrays.
#include "app/scene/SurfaceOfRevolution.h"

#include <cmath>  // std::sin, std::cos, std::sqrt

#include "common/MathConstants.h"

using namespace GlGeomLayout;  // the full vertex: position, normal, texture coordinates

namespace {

void WriteVertex(float* v, float x, float y, float z, float nx, float ny, float nz, float s,
                 float t) {
    v[kPositionOffset] = x;
    v[kPositionOffset + 1] = y;
    v[kPositionOffset + 2] = z;
    v[kNormalOffset] = nx;
    v[kNormalOffset + 1] = ny;
    v[kNormalOffset + 2] = nz;
    v[kTexCoordsOffset] = s;
    v[kTexCoordsOffset + 1] = t;
}
}  // namespace

int SurfaceVertexCount(int n) {
    return n * n + 1;
}

int SurfaceIndexCount(int n) {
    return n * (2 * n + 1);
}

// Vertex grid, N = n (here N = 3):
//
//   ring j         slice i = 0    1    2
//   N (rim, r = 1)           3    6    9
//   ...                      2    5    8
//   1 (r = 1/N)              1    4    7
//                     0 = the centre, shared by every slice
//
//   vertex 1 + i*N + (j - 1); N*N + 1 vertices
//   strip i: 0, then for k = 0..N-1 the pair (slice i+1 mod N, ring k+1), (slice i, ring k+1):
//   it fans out from the centre and zigzags outwards; N strips of 2N + 1 indices.
void FillSurfaceOfRevolution(int n, float* vertices, unsigned int* indices) {
    WriteVertex(vertices, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f);
    float* v = vertices + kFloatsPerVertex;
    for (int i = 0; i < n; i++) {
        const float theta = static_cast<float>(i) * kTwoPiFloat / static_cast<float>(n);
        const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
        const float s = static_cast<float>(std::sin(static_cast<double>(theta)));
        for (int j = 1; j <= n; j++, v += kFloatsPerVertex) {
            const float r = static_cast<float>(j) / static_cast<float>(n);
            const float h = 3.0f * r + 1.5f * r * r - 2.5f * r * r * r;
            const float hPrime = 3.0f + 3.0f * r - 7.5f * r * r;
            const float g = r * r * (1.0f - r);
            const float gPrime = 2.0f * r - 3.0f * r * r;
            // Normal: (around the axis) x (along the profile) = (-s, 0, c) x (h'c, g', h's).
            const double nx = -static_cast<double>(gPrime) * c;
            const double ny = static_cast<double>(hPrime) *
                              (static_cast<double>(c) * c + static_cast<double>(s) * s);
            const double nz = -static_cast<double>(gPrime) * s;
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            WriteVertex(v, h * c, g, h * s, static_cast<float>(nx / length),
                        static_cast<float>(ny / length), static_cast<float>(nz / length),
                        0.5f + 0.5f * r * c, 0.5f + 0.5f * r * s);
        }
    }
    unsigned int* out = indices;
    for (int i = 0; i < n; i++) {
        const int next = (i + 1) % n;
        *out++ = 0;
        for (int k = 0; k < n; k++) {
            *out++ = static_cast<unsigned int>(1 + next * n + k);
            *out++ = static_cast<unsigned int>(1 + i * n + k);
        }
    }
}
