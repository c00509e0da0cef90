// The scene's dish-shaped surface of revolution as plain arrays, apart from any OpenGL call.
//
// The profile, for r = j/N from 0 to 1, has radius h(r) = 3r + 1.5r^2 - 2.5r^3 and height
// g(r) = r^2 (1 - r): it starts at the origin, rises to 4/27, reaches a radius of about 2.1 and
// curls back in to a rim of radius 2 at height 0. It is turned about the y axis in N slices.
// Vertices are in the meshes' full layout (GlGeomLayout::kFloatsPerVertex floats): position,
// unit normal, texture (s, t), the image laid on as a disc.
#pragma once

#include "geom/GlGeomLayout.h"

// N*N + 1 vertices: the centre, then N rings on each of N slices.
int SurfaceVertexCount(int n);
// N strips of 2N + 1 indices each.
int SurfaceIndexCount(int n);
// Writes SurfaceVertexCount(n) * GlGeomLayout::kFloatsPerVertex floats and SurfaceIndexCount(n)
// indices. n is at least 3.
void FillSurfaceOfRevolution(int n, float* vertices, unsigned int* indices);
