// GlGeomLayout: the interleaved vertex layout of every mesh, fixed once here.
//
// Each vertex is `stride` consecutive floats: the position (x, y, z) first, then the normal
// (x, y, z) when the mesh has one, then the texture coordinates (s, t) when it has them.
// Elements are unsigned 32-bit vertex indices, three per triangle, counter-clockwise seen from
// outside the shape.
#pragma once

namespace GlGeomLayout {
constexpr int kFloatsPerPosition = 3;
constexpr int kFloatsPerNormal = 3;
constexpr int kFloatsPerTexCoords = 2;
constexpr int kBytesPerFloat = static_cast<int>(sizeof(float));
constexpr int kBytesPerIndex = static_cast<int>(sizeof(unsigned int));
constexpr int kIndicesPerTriangle = 3;
// An attribute location or float offset of -1: the mesh leaves that attribute out.
constexpr int kAbsent = -1;

// The full vertex, with normal and texture coordinates, as the textured meshes store it (and
// the demo's own quads and surface): offsets in floats.
constexpr int kPositionOffset = 0;
constexpr int kNormalOffset = kPositionOffset + kFloatsPerPosition;       // 3 (12 bytes)
constexpr int kTexCoordsOffset = kNormalOffset + kFloatsPerNormal;        // 6 (24 bytes)
constexpr int kFloatsPerVertex = kTexCoordsOffset + kFloatsPerTexCoords;  // 8
constexpr int kBytesPerVertex = kFloatsPerVertex * kBytesPerFloat;        // 32
}  // namespace GlGeomLayout
