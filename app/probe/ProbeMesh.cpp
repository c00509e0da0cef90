// The scene's meshes on the CPU, and the triangle that holds a point.
#include "app/probe/ProbeMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/scene/DemoGlobals.h"
#include "app/scene/SceneMeshes.h"
#include "app/scene/SurfaceOfRevolution.h"
#include "geom/GlGeomLayout.h"
#include "math/VectorArithmetic.h"

using namespace GlGeomLayout;

namespace {

// Appends the triangles of one strip: vertices (i, i+1, i+2) for each i.
void AddStrip(const unsigned int* strip, int length, std::vector<unsigned int>& triangles) {
    // Every second triangle of a strip comes out wound the other way, since the corners are not
    // swapped back. FindTriangle can live with that: it uses only the normal's length and an
    // absolute distance. A strip of 5 indices gives 3 triangles, one of fewer than 3 gives none.
    for (int i = 0; i + 2 < length; ++i) {
        triangles.insert(triangles.end(), {strip[i], strip[i + 1], strip[i + 2]});
    }
}

ProbeMesh QuadMesh(const float* vertices) {
    ProbeMesh mesh;
    mesh.floatsPerVertex = kFloatsPerVertex;
    mesh.hasNormals = true;
    mesh.vertices.assign(vertices, vertices + quadVertexCount * kFloatsPerVertex);
    AddStrip(quadIndices, quadIndexCount, mesh.triangles);
    return mesh;
}

ProbeMesh SurfaceMesh() {
    const int n = meshResolution;
    ProbeMesh mesh;
    mesh.floatsPerVertex = kFloatsPerVertex;
    mesh.hasNormals = true;
    mesh.vertices.resize(static_cast<size_t>(SurfaceVertexCount(n)) * kFloatsPerVertex);
    std::vector<unsigned int> strips(static_cast<size_t>(SurfaceIndexCount(n)));
    FillSurfaceOfRevolution(n, mesh.vertices.data(), strips.data());
    // The index buffer holds n strips one after another, each 2n + 1 long. With n = 4, strip 2
    // starts at index 18 and gives 7 triangles. Each strip is added by itself, because a triangle
    // across the join of two strips is never drawn.
    const int stripLength = 2 * n + 1;  // as DrawSurface draws them
    for (int i = 0; i < n; ++i) {
        AddStrip(strips.data() + static_cast<size_t>(i) * stripLength, stripLength, mesh.triangles);
    }
    return mesh;
}

// A mesh generator's triangles, with texture coordinates and normals or positions alone.
ProbeMesh GeneratedMesh(GlGeomBase& geom, bool full) {
    ProbeMesh mesh;
    mesh.floatsPerVertex = full ? kFloatsPerVertex : kFloatsPerPosition;
    mesh.hasNormals = full;
    const int count = full ? geom.GetVertexCountTextured() : geom.GetVertexCountPlain();
    mesh.vertices.resize(static_cast<size_t>(count) * mesh.floatsPerVertex);
    mesh.triangles.resize(static_cast<size_t>(geom.GetNumElements()));
    geom.FillMeshBuffers(mesh.vertices.data(), mesh.triangles.data(), kPositionOffset,
                         full ? kNormalOffset : kAbsent, full ? kTexCoordsOffset : kAbsent,
                         static_cast<unsigned int>(mesh.floatsPerVertex));
    return mesh;
}

}  // namespace

Vector3 ProbeMesh::Position(unsigned int vertex) const {
    // The stride is the mesh's own, not kFloatsPerVertex, because a marker's vertex holds its
    // position alone. The index is not checked, so it has to come from this mesh's triangles.
    const float* v = vertices.data() + static_cast<size_t>(vertex) * floatsPerVertex;
    return {v[kPositionOffset], v[kPositionOffset + 1], v[kPositionOffset + 2]};
}

Vector3 ProbeMesh::Normal(unsigned int vertex) const {
    // Without this test the offset of the normal would lead into a later vertex, or past the end
    // of the array, in a mesh of positions alone.
    if (!hasNormals) {
        return {};
    }
    const float* v = vertices.data() + static_cast<size_t>(vertex) * floatsPerVertex;
    return {v[kNormalOffset], v[kNormalOffset + 1], v[kNormalOffset + 2]};
}

ProbeMesh SceneObjectMesh(SceneObject object) {
    switch (object) {
        case SceneObject::None: return {};
        case SceneObject::Floor: return QuadMesh(floorVertices);
        case SceneObject::Wall: return QuadMesh(wallVertices);
        case SceneObject::Surface: return SurfaceMesh();
        case SceneObject::LeftSphere:
        case SceneObject::RightSphere: return GeneratedMesh(sphereGeom, true);
        case SceneObject::CylinderSide:
        case SceneObject::CylinderCaps: return GeneratedMesh(cylinderGeom, true);
        default: break;  // the markers
    }
    return GeneratedMesh(markerSphereGeom, false);
}

TriangleHit FindTriangle(const ProbeMesh& mesh, const Matrix4& modelview, const Vector3& q) {
    TriangleHit best;
    double bestScore = std::numeric_limits<double>::infinity();
    for (int t = 0; t < mesh.TriangleCount(); ++t) {
        const unsigned int* corner = &mesh.triangles[static_cast<size_t>(t) * 3];
        Vector3 a = mesh.Position(corner[0]);
        Vector3 b = mesh.Position(corner[1]);
        Vector3 c = mesh.Position(corner[2]);
        // The corners are copies, so they can be moved to eye space, where q is, without changing
        // the mesh.
        modelview.TransformPoint(a);
        modelview.TransformPoint(b);
        modelview.TransformPoint(c);
        const Vector3 ab = Sub(b, a), ac = Sub(c, a), aq = Sub(q, a);
        const Vector3 normal = Cross(ab, ac);
        const double twiceArea = std::sqrt(Dot(normal, normal));
        if (twiceArea == 0.0) {
            continue;  // a strip's or a pole's degenerate triangle draws nothing
        }
        // Barycentric weights of q's projection on the triangle's plane.
        const double d00 = Dot(ab, ab), d01 = Dot(ab, ac), d11 = Dot(ac, ac);
        const double d20 = Dot(aq, ab), d21 = Dot(aq, ac);
        // This equals twiceArea squared, hence the test for zero area before the divisions.
        // Example: a = (0, 0, 0), b = (2, 0, 0), c = (0, 2, 0) and q = (0.5, 0.5, 0) give d00 =
        // d11 = 4, d01 = 0 and d20 = d21 = 1, so the denominator is 16, wb = wc = 0.25 and wa =
        // 0.5.
        const double denominator = d00 * d11 - d01 * d01;
        const double wb = (d11 * d20 - d01 * d21) / denominator;
        const double wc = (d00 * d21 - d01 * d20) / denominator;
        const double wa = 1.0 - wb - wc;
        const double distance = std::fabs(Dot(aq, normal)) / twiceArea;
        // Outside by a weight w < 0 is about -w times the triangle's size away.
        const double outside = std::max(0.0, -std::min({wa, wb, wc})) * std::sqrt(twiceArea);
        // Both parts are lengths in eye units, so they can be added. With weights 1.2, -0.2 and 0,
        // a twiceArea of 4 and a distance of 0.1, outside is 0.2 * 2 = 0.4 and the score 0.5.
        const double score = distance + outside;
        // The strict comparison keeps the triangle with the lower number on a tie, as when q lies
        // on an edge that two triangles share.
        if (score < bestScore) {
            bestScore = score;
            best.found = true;
            best.triangle = t;
            best.corners[0] = corner[0];
            best.corners[1] = corner[1];
            best.corners[2] = corner[2];
            best.weights[0] = wa;
            best.weights[1] = wb;
            best.weights[2] = wc;
            best.distance = distance;
        }
    }
    return best;
}
