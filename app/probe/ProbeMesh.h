// The triangles of one part of the scene as it is drawn, in model coordinates, apart from any
// OpenGL call: the probe finds in them the triangle under a pixel and its corners' weights,
// which the per-vertex shading models interpolate their colours with.
#pragma once

#include <vector>

#include "app/scene/SceneDrawing.h"
#include "math/LinearR4.h"

struct ProbeMesh {
    int floatsPerVertex = 0;  // GlGeomLayout's full vertex, or the position alone (markers)
    bool hasNormals = false;  // false: the normal is the zero vector, as the markers draw
    std::vector<float> vertices;
    std::vector<unsigned int> triangles;  // three vertex indices each

    int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }
    Vector3 Position(unsigned int vertex) const;
    Vector3 Normal(unsigned int vertex) const;
};

// The mesh of `object` as its next draw draws it: at meshResolution for the re-meshable
// objects (the cylinder's side and caps both give the whole cylinder). Empty for None.
ProbeMesh SceneObjectMesh(SceneObject object);

// The triangle of `mesh` placed by `modelview` that holds the eye-space point q, and q's
// barycentric weights in it (they sum to 1; each is the weight of the triangle's corner of
// the same number). With no triangle holding q within rounding, the nearest one.
struct TriangleHit {
    bool found = false;  // false only for an empty mesh
    int triangle = -1;
    unsigned int corners[3] = {0, 0, 0};
    double weights[3] = {0.0, 0.0, 0.0};
    double distance = 0.0;  // from q to the triangle's plane, in eye units
};
TriangleHit FindTriangle(const ProbeMesh& mesh, const Matrix4& modelview, const Vector3& q);
