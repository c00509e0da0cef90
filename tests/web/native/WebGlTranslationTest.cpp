// WebGlTranslation without a browser: the GLSL ES version line, the edges of the wireframe
// and the triangles that face culling keeps, each against a table of exact answers.
#include "web/WebGlTranslation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Indices = std::vector<std::uint32_t>;

// What every version line becomes, up to its #line.
const std::string kEsHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n";

struct GlslCase {
    const char* name;
    std::string source;
    std::string expected;
};

TEST(GlslForWebGl2, RewritesTheVersionLineAndKeepsTheLineNumbers) {
    const GlslCase cases[] = {
        {"version line first", "#version 330 core\nvoid main() {}\n",
         kEsHeader + "#line 2\nvoid main() {}\n"},
        {"blank lines before it", "\n \t\n#version 330 core\nx\n",
         "\n \t\n" + kEsHeader + "#line 4\nx\n"},
        {"indented, with CR LF line ends", "  #version 330 core\r\nx\r\n",
         kEsHeader + "#line 2\nx\r\n"},
        {"the last line, with no line end", "#version 330", kEsHeader + "#line 2\n"},
        {"after other text: left alone", "// shader\n#version 330 core\n",
         "// shader\n#version 330 core\n"},
        {"no version line: unchanged", "void main() {}\n", "void main() {}\n"},
        {"the explicit attribute location extension is emptied",
         "#version 330 core\n#extension GL_ARB_explicit_attrib_location : require\nlayout\n",
         kEsHeader + "#line 2\n\nlayout\n"},
        {"emptied also without a version line, and indented",
         "a\n  #extension GL_ARB_explicit_attrib_location : enable\nb", "a\n\nb"},
        {"another extension stays", "#extension GL_OES_standard_derivatives : enable\n",
         "#extension GL_OES_standard_derivatives : enable\n"},
        {"the extension's name in a comment stays", "// GL_ARB_explicit_attrib_location\n",
         "// GL_ARB_explicit_attrib_location\n"},
        {"empty source", "", ""},
    };
    for (const GlslCase& c : cases) {
        EXPECT_EQ(GlslForWebGl2(c.source), c.expected) << c.name;
    }
}

struct EdgeCase {
    const char* name;
    TriangleList list;
    Indices indices;
    Indices expected;  // pairs, the smaller index first, in increasing order
};

TEST(TriangleEdges, GivesEveryEdgeOfTheTrianglesOnce) {
    const EdgeCase cases[] = {
        {"one triangle", TriangleList::Separate, {7, 3, 5}, {3, 5, 3, 7, 5, 7}},
        {"two triangles sharing an edge",
         TriangleList::Separate,
         {0, 1, 2, 2, 1, 3},
         {0, 1, 0, 2, 1, 2, 1, 3, 2, 3}},
        {"indices left over after the last triangle",
         TriangleList::Separate,
         {0, 1, 2, 3, 4},
         {0, 1, 0, 2, 1, 2}},
        {"a triangle of no area", TriangleList::Separate, {0, 1, 2, 4, 4, 5}, {0, 1, 0, 2, 1, 2}},
        {"strip of three triangles",
         TriangleList::Strip,
         {0, 1, 2, 3, 4},
         {0, 1, 0, 2, 1, 2, 1, 3, 2, 3, 2, 4, 3, 4}},
        {"strip joined by repeated indices",
         TriangleList::Strip,
         {0, 1, 2, 2, 5, 5, 6, 7},
         {0, 1, 0, 2, 1, 2, 5, 6, 5, 7, 6, 7}},
        {"fan", TriangleList::Fan, {0, 1, 2, 3, 4}, {0, 1, 0, 2, 0, 3, 0, 4, 1, 2, 2, 3, 3, 4}},
        {"two indices", TriangleList::Strip, {0, 1}, {}},
        {"none", TriangleList::Fan, {}, {}},
    };
    for (const EdgeCase& c : cases) {
        EXPECT_EQ(TriangleEdges(c.list, c.indices.data(), c.indices.size()), c.expected) << c.name;
    }
}

// Clip coordinates are (x, y, 0, w) with w = -z, as a perspective projection gives: points
// with z < 0 lie in front of the eye, those with z > 0 behind it.
const float kClipFromModel[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0};

// Positions in front of the eye at z = -1, seen as on the screen: x to the right, y up.
//
//   2 . 3
//   | \ |      4 lies on the line through 0 and 1; 5 is behind the eye, above 0;
//   0 . 1 . 4  there is no vertex 9.
const std::map<std::uint32_t, std::vector<float>> kPositions = {
    {0, {0, 0, -1}}, {1, {1, 0, -1}}, {2, {0, 1, -1}},
    {3, {1, 1, -1}}, {4, {2, 0, -1}}, {5, {0, 1, 1}},
};

const float* PositionOf(std::uint32_t index) {
    const auto found = kPositions.find(index);
    return found == kPositions.end() ? nullptr : found->second.data();
}

struct WindingCase {
    const char* name;
    TriangleList list;
    Indices indices;
    Indices counterClockwise, clockwise;  // what each culling mode keeps
};

TEST(TrianglesWinding, KeepsTheTrianglesThatWindTheWayAsked) {
    const WindingCase cases[] = {
        {"one of each winding", TriangleList::Separate, {0, 1, 2, 0, 2, 1}, {0, 1, 2}, {0, 2, 1}},
        // Triangle 1 of a strip is 1, 2, 3 as listed, drawn as 2, 1, 3: both wind alike.
        {"strip: every other triangle turned round",
         TriangleList::Strip,
         {0, 1, 2, 3},
         {0, 1, 2, 2, 1, 3},
         {}},
        {"strip the other way round", TriangleList::Strip, {1, 0, 3, 2}, {}, {1, 0, 3, 3, 0, 2}},
        {"fan", TriangleList::Fan, {0, 1, 3, 2}, {0, 1, 3, 0, 3, 2}, {}},
        {"no area: a repeated or a collinear vertex",
         TriangleList::Separate,
         {0, 1, 1, 0, 1, 4},
         {},
         {}},
        {"a vertex that does not exist", TriangleList::Separate, {0, 1, 9, 0, 1, 2}, {0, 1, 2}, {}},
        // Divided by w, vertex 5 would land below 0 and the triangle seem clockwise; what
        // is seen of it, in front of the eye, winds as 0, 1, 2 does.
        {"reaching behind the eye", TriangleList::Separate, {0, 1, 5}, {0, 1, 5}, {}},
        {"two indices", TriangleList::Fan, {0, 1}, {}, {}},
    };
    for (const WindingCase& c : cases) {
        for (const bool counterClockwise : {true, false}) {
            EXPECT_EQ(TrianglesWinding(counterClockwise, c.list, c.indices.data(), c.indices.size(),
                                       kClipFromModel, PositionOf),
                      counterClockwise ? c.counterClockwise : c.clockwise)
                << c.name << (counterClockwise ? ", counter-clockwise" : ", clockwise");
        }
    }
}

TEST(TrianglesWinding, TakesTheWindingFromTheMatrix) {
    // The same triangle seen in a mirror, x to the left: it turns clockwise.
    float mirrored[16];
    std::copy(std::begin(kClipFromModel), std::end(kClipFromModel), mirrored);
    mirrored[0] = -1;
    const Indices triangle = {0, 1, 2};
    EXPECT_EQ(
        TrianglesWinding(true, TriangleList::Separate, triangle.data(), 3, mirrored, PositionOf),
        Indices{});
    EXPECT_EQ(
        TrianglesWinding(false, TriangleList::Separate, triangle.data(), 3, mirrored, PositionOf),
        triangle);
}

}  // namespace
