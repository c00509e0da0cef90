// GlGeomCone: exact counts over a sweep of slices, every layout's fill, and the shape the
// mesh describes: closed, on the cone, each triangle turned outwards as its normals are.
#include "geom/GlGeomCone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "MeshTestSupport.h"

namespace {

struct ConeCounts {
    int slices, elements, textured, plain;
};
const ConeCounts kCountCases[] = {
    {3, 18, 11, 10},
    {16, 96, 50, 49},
    {255, 1530, 767, 766},
};

TEST(GlGeomCone, CountsMatchWhatEveryLayoutFillWritesAndEveryVertexIsUsed) {
    for (const ConeCounts& c : kCountCases) {
        SCOPED_TRACE(c.slices);
        GlGeomCone cone(c.slices);
        EXPECT_EQ(cone.GetNumElements(), c.elements);
        EXPECT_EQ(cone.GetVertexCountTextured(), c.textured);
        EXPECT_EQ(cone.GetVertexCountPlain(), c.plain);
        for (const Layout& layout : kLayouts) {
            SCOPED_TRACE(layout.name);
            const FilledMesh mesh = Fill(cone, layout);
            EXPECT_TRUE(IndicesOutOfRange(mesh).empty());
            const std::set<unsigned int> used(mesh.elements.begin(), mesh.elements.end());
            EXPECT_EQ(used.size(), static_cast<size_t>(mesh.vertexCount));
            EXPECT_EQ(ClosureFault(mesh, true), "");
        }
    }
}

Vec3 Minus(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double Dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Every vertex lies on the cone (radius (1 - y) / 2 from the axis, base at y = -1), with a unit
// normal; every triangle winds counter-clockwise seen from outside, its face normal within a
// slice's turn of each of its corners' normals; the base is flat and faces down.
TEST(GlGeomCone, VerticesLieOnTheConeAndEachTriangleFacesOutAsItsNormals) {
    for (int slices : {3, 7, 32}) {
        SCOPED_TRACE(slices);
        GlGeomCone cone(slices);
        const FilledMesh mesh = Fill(cone, kLayouts[3]);
        for (int v = 0; v < mesh.vertexCount; ++v) {
            const Vec3 p = mesh.Position(static_cast<unsigned int>(v));
            const Vec3 n = mesh.Normal(static_cast<unsigned int>(v));
            const double r = std::hypot(p[0], p[2]);
            const bool base = p[1] == -1.0f && n[1] == -1.0f;
            EXPECT_TRUE(p[1] == -1.0f || p[1] == 1.0f) << "vertex " << v;
            EXPECT_NEAR(Dot(n, n), 1.0, 1e-6) << "vertex " << v;
            if (!base) {
                EXPECT_NEAR(r, (1.0 - p[1]) / 2.0, 1e-6) << "vertex " << v;
            }
        }
        const double sliceTurn = std::cos(2.0 * 3.14159265358979 / slices) - 1e-6;
        for (size_t t = 0; t < mesh.elements.size(); t += 3) {
            const Vec3 a = mesh.Position(mesh.elements[t]);
            const Vec3 face = Cross(Minus(mesh.Position(mesh.elements[t + 1]), a),
                                    Minus(mesh.Position(mesh.elements[t + 2]), a));
            const double length = std::sqrt(Dot(face, face));
            ASSERT_GT(length, 0.0) << "triangle " << t / 3;
            for (int i = 0; i < 3; ++i) {
                const Vec3 n = mesh.Normal(mesh.elements[t + i]);
                EXPECT_GT(Dot(face, n) / length, sliceTurn) << "triangle " << t / 3;
            }
        }
    }
}

}  // namespace
