// GlGeomCone: counts, vertex and element generation and drawing of the cone.
#include "geom/GlGeomCone.h"

#include <cmath>  // std::sin, std::cos, std::sqrt

#include "common/Assert.h"
#include "common/MathConstants.h"

int GlGeomCone::GetNumElements() const {
    return 6 * numSlices;
}

int GlGeomCone::GetVertexCountTextured() const {
    return 3 * numSlices + 2;
}

int GlGeomCone::GetVertexCountPlain() const {
    return 3 * numSlices + 1;
}

// Vertex index layout, n = numSlices:
//
//   0                   base centre (0, -1, 0), normal (0, -1, 0)
//   B(c) = 1 + c        base rim of slice c = 0..n-1, normal (0, -1, 0)
//   W(c) = n + 1 + c    side rim c = 0..n (column n repeats column 0 with s = 1, textured
//                       meshes only), the side's normal at theta
//   A(c) = W(last) + 1 + c   apex of slice c = 0..n-1, the side's normal half a slice on
//
//   one slice of the side:       one slice of the base:
//
//          A(c)      y = +1            B(c) ---- B(c+1)   rim
//          /  \                           \       /
//         /    \                           \     /
//      W(c) -- W(c+1)  y = -1               centre
//
//   vertices: textured 3n + 2, plain 3n + 1
//   elements: base fan 3n, side 3n; in all 6n, as base, side. Both seen from outside turn
//   counter-clockwise. Base rim and side rim share positions, not vertices: the edge is sharp.
//   Texture: the base disc as GlGeomCylinder's bottom cap, the side unrolled (s = c/n, t = 0 at
//   the rim and 1 at the apex, s of the apex in the middle of its slice).
void GlGeomCone::FillMeshBuffers(float* vertexBuffer, unsigned int* EBOdataBuffer,
                                 int vertPosOffset, int normalOffset, int texCoordsOffset,
                                 unsigned int stride) {
    PH_ASSERT("GlGeomCone", vertPosOffset >= 0 && stride > 0 && numSlices >= 3);
    const int n = numSlices;
    const bool textured = texCoordsOffset >= 0;
    const int numColumns = textured ? n + 1 : n;
    const int firstSide = n + 1;
    const int firstApex = firstSide + numColumns;
    const float radial = 2.0f / std::sqrt(5.0f);  // the side normal's parts across and along
    const float along = 1.0f / std::sqrt(5.0f);

    const VertexWriter vertices{vertexBuffer, vertPosOffset, normalOffset, texCoordsOffset, stride};
    auto direction = [n](double slices, float& dx, float& dz) {
        const double theta = slices * static_cast<double>(kTwoPiFloat) / n;
        dx = -static_cast<float>(std::sin(theta));
        dz = -static_cast<float>(std::cos(theta));
    };
    vertices.Put(0, 0.0f, -1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.5f, 0.5f);
    for (int c = 0; c < numColumns; c++) {
        float dx = 0.0f, dz = 0.0f;
        direction(c % n, dx, dz);
        const float s = static_cast<float>(c) / static_cast<float>(n);
        if (c < n) {
            // Mirrored left-right, as the cylinder's bottom cap, to read unmirrored from below.
            vertices.Put(1 + c, dx, -1.0f, dz, 0.0f, -1.0f, 0.0f, 0.5f - 0.5f * dx,
                         0.5f - 0.5f * dz);
        }
        vertices.Put(firstSide + c, dx, -1.0f, dz, radial * dx, along, radial * dz, s, 0.0f);
    }
    for (int c = 0; c < n; c++) {
        float dx = 0.0f, dz = 0.0f;
        direction(c + 0.5, dx, dz);
        const float s = (static_cast<float>(c) + 0.5f) / static_cast<float>(n);
        vertices.Put(firstApex + c, 0.0f, 1.0f, 0.0f, radial * dx, along, radial * dz, s, 1.0f);
    }

    unsigned int* toEbo = EBOdataBuffer;
    auto put = [&toEbo](int a, int b, int c) {
        *toEbo++ = static_cast<unsigned int>(a);
        *toEbo++ = static_cast<unsigned int>(b);
        *toEbo++ = static_cast<unsigned int>(c);
    };
    for (int c = 0; c < n; c++) {
        put(0, 1 + (c + 1) % n, 1 + c);
    }
    for (int c = 0; c < n; c++) {
        const int next = textured ? c + 1 : (c + 1) % n;
        put(firstSide + c, firstSide + next, firstApex + c);
    }
    PH_ASSERT("GlGeomCone", toEbo - EBOdataBuffer == GetNumElements());
}

void GlGeomCone::Draw() {
    CheckInitialized();
    DrawElementRange(GetNumElements(), 0);
}
