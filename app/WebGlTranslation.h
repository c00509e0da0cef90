// WebGlTranslation: what the browser build changes in what it hands to WebGL 2, worked out
// without OpenGL: the GLSL version line, and the edges that draw triangles as a wireframe.
#pragma once

#include <cstddef>
#include <cstdint>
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
