// The scene's meshes: the re-meshable sphere, cylinder and torus, the light-marker sphere,
// and the floor, back-wall and surface-of-revolution buffers built here.
//
// The floor, wall and surface buffers and the re-meshable objects use the full vertex of
// GlGeomLayout.h, 8 floats (position at attribute 0, normal at 1, texture coordinates at 2);
// the light-marker sphere stores positions only, 3 floats. Indices are unsigned 32-bit.
#pragma once

#include <GL/glew.h>

#include "geom/GlGeomCylinder.h"
#include "geom/GlGeomSphere.h"
#include "geom/GlGeomTorus.h"

// --- Mesh objects (their resolution follows meshResolution) --------------------------------
constexpr int minMeshResolution = 3;
constexpr int maxMeshResolution = 80;
extern GlGeomSphere sphereGeom;        // the two textured spheres
extern GlGeomCylinder cylinderGeom;    // the cylinder on its side
extern GlGeomTorus torusGeom;          // built and kept at the resolution, never drawn
extern GlGeomSphere markerSphereGeom;  // the light markers, 10 x 10, positions only

// --- Floor, wall and surface (generated once, never deleted) -------------------------------
extern GLuint floorVao, wallVao, surfaceVao;
extern GLuint floorVbo, wallVbo, surfaceVbo;
extern GLuint quadEbo;         // shared by floor and wall: one strip of quadIndexCount indices
extern GLuint surfaceEbo;      // meshResolution strips of 2 * meshResolution + 1 indices
const int quadIndexCount = 4;  // the floor's and the wall's strip
const int quadVertexCount = 4;
// The floor's and the wall's vertices in the full layout, and their one strip.
extern const float floorVertices[quadVertexCount * GlGeomLayout::kFloatsPerVertex];
extern const float wallVertices[quadVertexCount * GlGeomLayout::kFloatsPerVertex];
extern const unsigned int quadIndices[quadIndexCount];

// Builds every mesh buffer of the scene; needs the OpenGL context current.
void SetupSceneGeometry();
// Rebuilds the surface of revolution for the current meshResolution, replacing the contents
// of surfaceVbo and surfaceEbo; call it right after every change of meshResolution.
void RemeshSurface();

// Applies meshResolution: the surface now, the sphere, cylinder and torus at their next draw.
void Remesh();
