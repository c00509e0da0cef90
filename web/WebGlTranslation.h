// WebGlTranslation: what the browser build changes in what it hands to WebGL 2, worked out
// without OpenGL: the GLSL version line, and the edges that draw triangles as a wireframe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The shader source for GLSL ES 3.00. A leading "#version ..." line (blank lines may come
// first) becomes "#version 300 es" followed by default precisions for float and int and a
// #line directive, so that the driver's messages give the same line numbers as on the desktop.
// Every "#extension GL_ARB_explicit_attrib_location ..." line is emptied: ES 3.00 has layout
// locations built in and knows no such extension. A source without a version line is handed
// on unchanged but for that.
std::string GlslForWebGl2(const std::string& source);

// How an element range makes triangles (GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN).
enum class TriangleList { Separate, Strip, Fan };

// Every distinct edge of the triangles that `count` indices make, as pairs of vertex indices
// (two per edge, the smaller first, in increasing order: ready for GL_LINES). A triangle that
// repeats an index has no area and adds no edge of its own.
std::vector<std::uint32_t> TriangleEdges(TriangleList list, const std::uint32_t* indices,
                                         std::size_t count);

// The triangles that `count` indices make, three indices each in their drawing order, that
// wind counter-clockwise on the screen (`counterClockwise`) or clockwise (not): what face
// culling keeps. `clipFromModel` (16 floats by columns) takes a vertex's position, which
// `positionOf(index)` gives as x, y, z (null when the vertex does not exist), to clip
// coordinates. The winding is the sign of the determinant of the rows (x, y, w): the sign of
// the area on the screen, also for a triangle that reaches behind the eye. A triangle of no
// area, or with a vertex that does not exist, is left out.
std::vector<std::uint32_t> TrianglesWinding(
    bool counterClockwise, TriangleList list, const std::uint32_t* indices, std::size_t count,
    const float* clipFromModel, const std::function<const float*(std::uint32_t)>& positionOf);
