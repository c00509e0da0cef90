// GlGeomCylinder: exact fills over a sweep of resolutions, the three element ranges and the
// shape they describe; on the real driver, the shared lazy rebuild of the three draws, the
// draw assertion and rendered pictures.
#include "geom/GlGeomCylinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "MeshTestSupport.h"
#include "common/MathConstants.h"
#include "support/GlTestContext.h"

namespace {

// The two layouts differ in how the side closes. A fill without texture coordinates lets its last
// column reuse the first column's vertices, while the full one, which carries position, normal and
// texture, adds a seam column at s = 1. The element order test needs both, since only there do the
// index lists differ.
const Layout& kNormals = kLayouts[1];
const Layout& kFull = kLayouts[3];

// Every vertex of an (n, S, R) cylinder as the fill must compute it, in this number format:
// theta = ((c mod n) * 6.2831855f) / n in float, its sine and cosine taken in double, rounded
// to float and negated: (dx, dz); the cap point r = j / R at (r dx, r dz) with u = (x + 1) 0.5
// and v = (1 - z) 0.5, the bottom mirrored to 1 - u; the side y = (t + t) - 1 with t = k / S,
// s = c / n; all in float, the zeros positive.
std::vector<FullVertex> StatedCylinderVertices(int n, int S, int R, bool textured) {
    // The bottom cap comes first (centre 0, rings 1 to n * R), then the top cap in the same order,
    // then the side columns of S + 1 vertices each. A textured side has n + 1 columns, so it holds
    // S + 1 vertices more than a plain one: for (4, 4, 4) that is 59 against 54.
    std::vector<FullVertex> vertices(textured ? (S + 1) * (n + 1) + 2 * (n * R + 1)
                                              : (S + 2 * R + 1) * n + 2);
    const int topCentre = n * R + 1, firstSide = 2 * n * R + 2;
    vertices[0] = {0.0f, -1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.5f, 0.5f};
    vertices[topCentre] = {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f};
    // Column n exists only in the textured side. It repeats column 0's position and normal but
    // carries s = 1 instead of 0, so the texture runs across the last slice instead of jumping
    // back.
    for (int c = 0; c < (textured ? n + 1 : n); c++) {
        // The modulo makes the seam column start from theta = 0 again. Computing it from a rounded
        // two pi would give a slightly different sine, and the seam would no longer meet column 0
        // exactly.
        const float theta = (static_cast<float>(c % n) * kTwoPiFloat) / static_cast<float>(n);
        const float dx = -static_cast<float>(std::sin(static_cast<double>(theta)));
        const float dz = -static_cast<float>(std::cos(static_cast<double>(theta)));
        // The caps have no seam column, so c = n must be skipped here. Its bottom vertices would
        // start at index n * R + 1 and overwrite the top centre and the vertices after it.
        for (int j = 1; c < n && j <= R; j++) {
            const float r = static_cast<float>(j) / static_cast<float>(R);
            const float x = r * dx, z = r * dz;
            const float u = (x + 1.0f) * 0.5f, v = (1.0f - z) * 0.5f;
            vertices[c * R + j] = {x, -1.0f, z, 0.0f, -1.0f, 0.0f, 1.0f - u, v};
            vertices[topCentre + c * R + j] = {x, 1.0f, z, 0.0f, 1.0f, 0.0f, u, v};
        }
        const float s = static_cast<float>(c) / static_cast<float>(n);
        for (int k = 0; k <= S; k++) {
            const float t = static_cast<float>(k) / static_cast<float>(S);
            // Both ends come out exact: t = 0 gives y = -1 and t = 1 gives y = 1, the heights of
            // the caps. With S = 4, k = 1 gives t = 0.25 and y = -0.5.
            vertices[firstSide + c * (S + 1) + k] = {dx, (t + t) - 1.0f, dz, dx, 0.0f, dz, s, t};
        }
    }
    return vertices;
}

struct CylinderCounts {
    int slices, stacks, rings, elements, textured, plain;
};
// Elements are 6n(S + 2R - 1): 3n(2R - 1) for each cap and 6nS for the side. For (4, 4, 4) this is
// 84 + 84 + 96 = 264. The rows vary one count at a time or all together, and the largest has
// 195588 vertices, more than 16-bit indices could address.
const CylinderCounts kCountCases[] = {
    {3, 1, 1, 36, 16, 14},
    {4, 4, 4, 264, 59, 54},
    {3, 255, 1, 4608, 1032, 776},
    {80, 80, 80, 114720, 19363, 19282},
    {255, 255, 255, 1168920, 195588, 195332},
};

TEST(GlGeomCylinder, CountsMatchWhatEveryLayoutFillWritesAcrossResolutions) {
    for (const CylinderCounts& c : kCountCases) {
        SCOPED_TRACE(testing::Message() << c.slices << ", " << c.stacks << ", " << c.rings);
        GlGeomCylinder cylinder(c.slices, c.stacks, c.rings);
        EXPECT_EQ(cylinder.GetNumElements(), c.elements);
        EXPECT_EQ(cylinder.GetVertexCountTextured(), c.textured);
        EXPECT_EQ(cylinder.GetVertexCountPlain(), c.plain);
        for (const Layout& layout : kLayouts) {
            SCOPED_TRACE(layout.name);
            const FilledMesh mesh = Fill(cylinder, layout);
            EXPECT_TRUE(IndicesOutOfRange(mesh).empty());
            // A set drops repeated indices. With every index already checked to be in range, a set
            // as large as the vertex count means that no vertex was left unreferenced.
            const std::set<unsigned int> used(mesh.elements.begin(), mesh.elements.end());
            EXPECT_EQ(used.size(), static_cast<size_t>(mesh.vertexCount));
        }
    }
}

TEST(GlGeomCylinder, ElementListsAreBottomCapThenTopCapThenSide) {
    struct Run {
        int slices, stacks, rings;
        const Layout* layout;
        int first;
        std::vector<unsigned int> expected;
    };
    // For (4, 4, 4) the caps take 84 elements each, so the parts start at 0, 84 and 168, and 258
    // is the last side quad. There the plain fill returns from column 3 (vertices 49 to 53) to
    // column 0 (34 to 38), hence 37 and 38. The (3, 1, 1) row covers both caps whole: with one
    // ring a slice is a single triangle, and the third one wraps to the first rim vertex.
    const Run runs[] = {
        {4, 4, 4, &kFull, 0, {0, 5, 1, 1, 5, 6, 1, 6, 2}},
        {4, 4, 4, &kFull, 84, {17, 18, 22, 22, 18, 19}},
        {4, 4, 4, &kFull, 168, {39, 35, 34, 39, 40, 35}},
        {4, 4, 4, &kNormals, 258, {37, 53, 52, 37, 38, 53}},  // the last column wraps
        {3, 1, 1, &kFull, 0, {0, 2, 1, 0, 3, 2, 0, 1, 3, 4, 5, 6, 4, 6, 7, 4, 7, 5}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(testing::Message() << run.slices << ", " << run.stacks << ", " << run.rings
                                        << " " << run.layout->name << " from " << run.first);
        GlGeomCylinder cylinder(run.slices, run.stacks, run.rings);
        const FilledMesh mesh = Fill(cylinder, *run.layout);
        // This has to stop the test, not just record a failure: the iterators built below would
        // otherwise run past the end of a list that is too short.
        ASSERT_LE(run.first + run.expected.size(), mesh.elements.size());
        const std::vector<unsigned int> actual(
            mesh.elements.begin() + run.first,
            mesh.elements.begin() + run.first + run.expected.size());
        EXPECT_EQ(actual, run.expected);
    }
    // Textured and untextured lists differ only in the last side column (4 quads).
    GlGeomCylinder cylinder(4, 4, 4);
    const FilledMesh textured = Fill(cylinder, kFull);
    const FilledMesh plain = Fill(cylinder, kNormals);
    // One column is 4 stacks of 6 elements, so 24 elements are left out of the comparison. The
    // check after it shows that the difference really lies in those 24.
    EXPECT_TRUE(std::equal(textured.elements.begin(), textured.elements.end() - 24,
                           plain.elements.begin()));
    EXPECT_NE(textured.elements, plain.elements);
}

TEST(GlGeomCylinder, EachRangeUsesItsOwnVerticesTheWholeIsClosedAndItsFloatsAreExact) {
    const std::array<int, 3> resolutions[] = {
        {3, 1, 1}, {4, 4, 4}, {5, 2, 3}, {80, 80, 80}, {255, 255, 255}};
    for (const auto& [n, S, R] : resolutions) {
        SCOPED_TRACE(testing::Message() << n << ", " << S << ", " << R);
        GlGeomCylinder cylinder(n, S, R);
        // Each slice of a cap is one triangle at the centre plus two for each further ring, so 2R
        // - 1 triangles. The side takes all elements after the two caps.
        const size_t capElements = 3 * n * (2 * R - 1);
        for (const Layout& layout : kLayouts) {
            SCOPED_TRACE(layout.name);
            const FilledMesh mesh = Fill(cylinder, layout);
            // The texture offset decides which vertex list is expected, because only a textured
            // fill has the seam column.
            EXPECT_EQ(VertexBitsFault(mesh, StatedCylinderVertices(n, S, R, layout.texOffset >= 0)),
                      "");
            const unsigned int topCentre = n * R + 1, firstSide = 2 * n * R + 2;
            // Strays are summed and checked once per mesh, so a misplaced range gives one failure
            // with a count, not one for each of up to 1168920 elements.
            int strays = 0;
            for (size_t e = 0; e < mesh.elements.size(); e++) {
                const unsigned int v = mesh.elements[e];
                if (e < capElements) {
                    strays += v >= topCentre;
                } else if (e < 2 * capElements) {
                    strays += v < topCentre || v >= firstSide;
                } else {
                    strays += v < firstSide;
                }
            }
            EXPECT_EQ(strays, 0) << "elements outside their part's vertices";
            // Caps and side meet along the rims at equal positions, not shared vertices:
            // closed only once equal positions are merged.
            EXPECT_EQ(ClosureFault(mesh, /*weld=*/true), "");
            EXPECT_NE(ClosureFault(mesh, /*weld=*/false), "");
            if (layout.normalOffset >= 0) {
                EXPECT_EQ(WindingFault(mesh), "");
            }
        }
    }
}

// Unlike the exact comparison above, this works the shape out separately in double and allows a
// small error, so it checks the geometry itself and not one way of rounding it.
TEST(GlGeomCylinder, VerticesLieOnTheUnitCylinderWithFlatCapAndRadialSideNormals) {
    const int n = 7, S = 3, R = 2;
    GlGeomCylinder cylinder(n, S, R);
    const FilledMesh mesh = Fill(cylinder, kFull);
    double worst = 0.0;
    // Nothing fails inside this helper. It only keeps the largest difference in any coordinate,
    // which is compared with the tolerance once, after all columns have been visited.
    auto expectNear = [&](const Vec3& actual, const Vec3& expected) {
        for (int k = 0; k < 3; k++) {
            worst = std::max(worst, std::abs(actual[k] - expected[k]));
        }
    };
    expectNear(mesh.Position(0), {0, -1, 0});
    expectNear(mesh.Position(n * R + 1), {0, 1, 0});
    for (int c = 0; c <= n; c++) {
        const double theta = kTwoPi * c / n;
        const double dx = -std::sin(theta), dz = -std::cos(theta);
        for (int j = 1; c < n && j <= R; j++) {
            const double r = static_cast<double>(j) / R;
            // With n = 7 and R = 2 the top centre is vertex 15 and the side starts at 30, so for c
            // = 0, j = 2 the bottom rim is vertex 2 and the top rim vertex 17.
            const unsigned int bottom = c * R + j, top = n * R + 1 + c * R + j;
            expectNear(mesh.Position(bottom), {r * dx, -1, r * dz});
            expectNear(mesh.Position(top), {r * dx, 1, r * dz});
            expectNear(mesh.Normal(bottom), {0, -1, 0});
            expectNear(mesh.Normal(top), {0, 1, 0});
            // The bottom's texture is the top's mirrored left-right.
            EXPECT_EQ(mesh.Tex(bottom)[0], 1.0f - mesh.Tex(top)[0]);
            EXPECT_EQ(mesh.Tex(bottom)[1], mesh.Tex(top)[1]);
        }
        for (int k = 0; k <= S; k++) {
            const unsigned int side = 2 * n * R + 2 + c * (S + 1) + k;
            expectNear(mesh.Position(side), {dx, 2.0 * k / S - 1, dz});
            expectNear(mesh.Normal(side), {dx, 0, dz});
            EXPECT_EQ(mesh.Tex(side)[0], static_cast<float>(c) / n);
            EXPECT_EQ(mesh.Tex(side)[1], static_cast<float>(k) / S);
        }
        if (c < n) {  // rims and side ends: the same positions exactly, different normals
            const unsigned int bottomRim = c * R + R, topRim = n * R + 1 + c * R + R;
            const unsigned int sideBottom = 2 * n * R + 2 + c * (S + 1);
            // Exact equality is possible because r = R / R is exactly 1 at the rim, leaving the
            // direction unchanged. The welded closure check relies on it: positions differing in
            // the last bit would not be equal and would leave a gap.
            EXPECT_EQ(mesh.Position(bottomRim), mesh.Position(sideBottom));
            EXPECT_EQ(mesh.Position(topRim), mesh.Position(sideBottom + S));
            EXPECT_NE(mesh.Normal(bottomRim), mesh.Normal(sideBottom));
        }
    }
    EXPECT_LT(worst, 1e-6);
    // Cap texture: the unit square over the disc, centres at (0.5, 0.5).
    EXPECT_EQ(mesh.Tex(0), (std::array<float, 2>{0.5f, 0.5f}));
    EXPECT_EQ(mesh.Tex(n * R + 1), (std::array<float, 2>{0.5f, 0.5f}));
    EXPECT_EQ(mesh.Tex(n * R + 1 + R), (std::array<float, 2>{0.5f, 1.0f}));  // top rim at -z: t = 1
}

TEST(GlGeomCylinder, SetResolutionClampsSlicesToThreeAndStacksAndRingsToOne) {
    struct Case {
        std::array<int, 3> from, to, expected;
    };
    // Requests are clamped at the top as well: 300 rings become 255. The last row shows two rules
    // at once: the constructor stores 2, 0, 0 without clamping, and SetResolution leaves the
    // counts alone when asked for the same ones.
    const Case cases[] = {
        {{4, 4, 4}, {2, 0, 300}, {3, 1, 255}},
        {{4, 4, 4}, {80, 80, 80}, {80, 80, 80}},
        {{4, 4, 4}, {4, 4, 0}, {4, 4, 1}},
        {{2, 0, 0}, {2, 0, 0}, {2, 0, 0}},  // unchanged counts are kept as they are
    };
    for (const Case& c : cases) {
        GlGeomCylinder cylinder(c.from[0], c.from[1], c.from[2]);
        cylinder.SetResolution(c.to[0], c.to[1], c.to[2]);
        const std::array<int, 3> actual = {cylinder.GetNumSlices(), cylinder.GetNumStacks(),
                                           cylinder.GetNumCapRings()};
        EXPECT_EQ(actual, c.expected) << c.to[0] << ", " << c.to[1] << ", " << c.to[2];
    }
}

// GoogleTest runs suites whose names end in DeathTest before the others, and the dying statement
// runs in a child process, so the test itself carries on to the next draw.
TEST(GlGeomCylinderDeathTest, EachDrawBeforeInitializeAttribLocationsFailsTheAssertion) {
    const std::pair<const char*, void (GlGeomCylinder::*)()> draws[] = {
        {"DrawSide", &GlGeomCylinder::DrawSide},
        {"DrawBottomCap", &GlGeomCylinder::DrawBottomCap},
        {"DrawTopCap", &GlGeomCylinder::DrawTopCap},
    };
    for (const auto& [name, draw] : draws) {
        GlGeomCylinder cylinder(4, 4, 4);
        EXPECT_DEATH((cylinder.*draw)(),
                     "Assertion failed: false && \"InitializeAttribLocations must be called "
                     "before rendering!\", GlGeomBase, line [0-9]+")
            << name;
    }
}

// The buffers are large enough for (4, 4, 4), which needs at most 59 vertices and 264 elements,
// and the stride is positive. The negative position offset is therefore the only part of the
// condition that can fail.
TEST(GlGeomCylinderDeathTest, FillWithNegativePositionOffsetFailsTheAssertion) {
    GlGeomCylinder cylinder(4, 4, 4);
    std::vector<float> vertices(600);
    std::vector<unsigned int> elements(300);
    EXPECT_DEATH(cylinder.FillMeshBuffers(vertices.data(), elements.data(), -1, -1, -1, 3),
                 "Assertion failed: vertPosOffset >= 0 && stride > 0, GlGeomCylinder, line "
                 "[0-9]+");
}

class GlGeomCylinderGl : public GlTest {};

// The three draws share one pair of buffers, so whichever comes first after a change rebuilds all
// three parts. The count of initialisations tells a rebuild from a plain draw.
TEST_F(GlGeomCylinderGl, FirstDrawAfterAChangeRebuildsOnceAndTheOtherPartsDrawFromIt) {
    Inspectable<GlGeomCylinder> cylinder(4, 4, 4);
    EXPECT_FALSE(cylinder.BuffersCurrent());
    cylinder.InitializeAttribLocations(0, 1, 2);
    EXPECT_TRUE(cylinder.BuffersCurrent());
    cylinder.DrawSide();
    cylinder.DrawBottomCap();
    cylinder.DrawTopCap();
    EXPECT_EQ(cylinder.initCalls, 1) << "built by the set-up: the draws do not rebuild";

    cylinder.SetResolution(4, 4, 4);
    EXPECT_TRUE(cylinder.BuffersCurrent()) << "the same counts change nothing";
    // The request is clamped to (3, 1, 255), which differs from the current counts, so the buffers
    // become stale but stay untouched until the next draw.
    cylinder.SetResolution(2, 0, 300);
    EXPECT_FALSE(cylinder.BuffersCurrent());
    EXPECT_EQ(cylinder.initCalls, 1) << "SetResolution does no GL work";
    cylinder.DrawBottomCap();
    EXPECT_EQ(cylinder.initCalls, 2);
    EXPECT_TRUE(cylinder.BuffersCurrent());
    cylinder.DrawSide();
    cylinder.DrawTopCap();
    EXPECT_EQ(cylinder.initCalls, 2);
    // (3, 1, 255): (6 * 511 - 6) * 3 elements, 2 * 4 + 2 * (3 * 255 + 1) textured vertices.
    EXPECT_EQ(BufferSize(cylinder.Ebo()), 9180 * 4);
    // A vertex is eight floats (position, normal, texture), 32 bytes, and an element is 4 bytes.
    // The sizes match the clamped counts, so the rebuild used those and not the requested ones.
    EXPECT_EQ(BufferSize(cylinder.Vbo()), 1540 * 32);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Pictures at scale 0.8, lit from the viewer: from above the top cap is a disc, from below
// the bottom cap, from the side a square. Only outward faces survive back-face culling, so the
// centre of each view is the face turned straight at the viewer, at full brightness.
TEST_F(GlGeomCylinderGl, RenderedCapsAndSideFillTheirOutlinesWithoutHoles) {
    NormalShadedProgram program;
    ASSERT_TRUE(program.Ok()) << program.Log();
    // With 32 slices the outline is a polygon whose edges come no nearer the axis than cos(pi /
    // 32), about 0.995 of the radius. That stays outside the 0.98 disc tested for holes, and its
    // area is about 0.6% below the circle's, within the 2% allowed.
    Inspectable<GlGeomCylinder> cylinder(32, 4, 4);
    cylinder.InitializeAttribLocations(0, 1, 2);
    const double scale = 0.8;
    struct View {
        const char* name;
        double pitch;
        Vec3 light;  // towards the viewer, in model space
        std::function<bool(double, double)> inside, outside;
        double area;  // of the outline, in pixels of a 256 x 256 picture
    };
    // The picture's 256 pixels span -1 to 1. At scale 0.8 the disc has a radius of 102.4 pixels
    // and an area of about 32942, and the side view's square covers about 41943.
    const double px = 128.0;  // pixels per unit of normalized device coordinates
    auto disc = [scale](double shrink) {
        return [=](double x, double y) { return std::hypot(x, y) < scale * shrink; };
    };
    auto square = [scale](double shrink) {
        return [=](double x, double y) {
            return std::abs(x) < scale * shrink && std::abs(y) < scale * shrink;
        };
    };
    // The region is captured by value, so the returned test owns its copy and can be stored in a
    // View after the call has ended.
    auto notIn = [](std::function<bool(double, double)> region) {
        return [=](double x, double y) { return !region(x, y); };
    };
    const View views[] = {
        {"cylinder_top",
         kHalfPi,
         {0, 1, 0},
         disc(0.98),
         notIn(disc(1.02)),
         kPi * scale * scale * px * px},
        {"cylinder_bottom",
         -kHalfPi,
         {0, -1, 0},
         disc(0.98),
         notIn(disc(1.02)),
         kPi * scale * scale * px * px},
        {"cylinder_side",
         0.0,
         {0, 0, 1},
         square(0.98),
         notIn(square(1.02)),
         4 * scale * scale * px * px},
    };
    // The band between 0.98 and 1.02 of the outline is in neither region, about two pixels each
    // way, so edge pixels may fall on either side. The area check still bounds the total.
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        const RgbaImage picture = RenderOffscreen(256, [&] {
            program.Use(OrthoView(scale, view.pitch, 0.0), view.light);
            cylinder.DrawBottomCap();
            cylinder.DrawTopCap();
            cylinder.DrawSide();
        });
        WritePng(PicturePath(view.name), picture);
        EXPECT_EQ(CountPixelsIn(picture, view.inside, /*lit=*/false, 10), 0) << "holes";
        EXPECT_EQ(CountPixelsIn(picture, view.outside, /*lit=*/true, 10), 0) << "spill";
        EXPECT_NEAR(CountLitPixels(picture, 10), view.area, 0.02 * view.area);
        EXPECT_GT(RedAt(picture, 128, 128), 240);
    }
    // This view shows a cap and the side together. It is only saved to be looked at; no pixel of
    // it is checked.
    const RgbaImage oblique = RenderOffscreen(256, [&] {
        program.Use(OrthoView(0.5, 0.6, 0.5), {0.4, 0.8, 0.6});
        cylinder.DrawBottomCap();
        cylinder.DrawTopCap();
        cylinder.DrawSide();
    });
    WritePng(PicturePath("cylinder_oblique"), oblique);
}

}  // namespace
