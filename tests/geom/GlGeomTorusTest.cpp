// GlGeomTorus: exact fills over a sweep of resolutions and the shape they describe; on the
// real driver, the lazy rebuild of the whole-mesh draw, the draw assertion and a picture.
#include "geom/GlGeomTorus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "MeshTestSupport.h"
#include "common/MathConstants.h"
#include "support/GlTestContext.h"

namespace {

const Layout& kNormals = kLayouts[1];
const Layout& kFull = kLayouts[3];

// Every vertex of a torus of B sides, A rings and tube radius r as the fill must compute it,
// in this number format: theta = ((i mod A) * 6.2831855f) / A and phi = ((j mod B) * 6.2831855f)
// / B in float, their sines and cosines taken in double, rounded to float and negated:
// ex = -sin theta, ez = -cos theta, a = -cos phi, b = -sin phi; then 1 + r a, its products with
// ex and ez, r b and the normal (a ex, b, a ez) in float; texture (i / A, j / B).
std::vector<FullVertex> StatedTorusVertices(int B, int A, float r, bool textured) {
    const int W = textured ? B + 1 : B;
    std::vector<FullVertex> vertices;
    for (int i = 0; i < (textured ? A + 1 : A); i++) {
        const float theta = (static_cast<float>(i % A) * kTwoPiFloat) / static_cast<float>(A);
        const float ex = -static_cast<float>(std::sin(static_cast<double>(theta)));
        const float ez = -static_cast<float>(std::cos(static_cast<double>(theta)));
        for (int j = 0; j < W; j++) {
            const float phi = (static_cast<float>(j % B) * kTwoPiFloat) / static_cast<float>(B);
            const float a = -static_cast<float>(std::cos(static_cast<double>(phi)));
            const float b = -static_cast<float>(std::sin(static_cast<double>(phi)));
            const float fromAxis = 1.0f + r * a;
            vertices.push_back({fromAxis * ex, r * b, fromAxis * ez, a * ex, b, a * ez,
                                static_cast<float>(i) / static_cast<float>(A),
                                static_cast<float>(j) / static_cast<float>(B)});
        }
    }
    return vertices;
}

struct TorusCounts {
    int sides, rings, elements, textured, plain;
};
const TorusCounts kCountCases[] = {
    {3, 3, 54, 16, 9},
    {4, 4, 96, 25, 16},
    {3, 255, 4590, 1024, 765},
    {80, 80, 38400, 6561, 6400},
    {255, 255, 390150, 65536, 65025},
};

TEST(GlGeomTorus, CountsMatchWhatEveryLayoutFillWritesAcrossResolutions) {
    for (const TorusCounts& c : kCountCases) {
        SCOPED_TRACE(testing::Message() << c.sides << " x " << c.rings);
        GlGeomTorus torus(c.sides, c.rings, 0.75f);
        EXPECT_EQ(torus.GetNumElements(), c.elements);
        EXPECT_EQ(torus.GetVertexCountTextured(), c.textured);
        EXPECT_EQ(torus.GetVertexCountPlain(), c.plain);
        for (const Layout& layout : kLayouts) {
            SCOPED_TRACE(layout.name);
            const FilledMesh mesh = Fill(torus, layout);
            EXPECT_TRUE(IndicesOutOfRange(mesh).empty());
            const std::set<unsigned int> used(mesh.elements.begin(), mesh.elements.end());
            EXPECT_EQ(used.size(), static_cast<size_t>(mesh.vertexCount));
        }
    }
}

TEST(GlGeomTorus, ElementListsRunRingByRingAndSideBySide) {
    struct Run {
        const Layout* layout;
        int first;
        std::vector<unsigned int> expected;
    };
    const Run runs[] = {
        {&kFull, 0, {5, 1, 0, 5, 6, 1, 6, 2, 1, 6, 7, 2}},
        {&kNormals, 0, {4, 1, 0, 4, 5, 1}},
        {&kNormals, 90, {3, 12, 15, 3, 0, 12}},  // last ring joins ring 0, last side side 0
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(testing::Message() << run.layout->name << " from " << run.first);
        GlGeomTorus torus(4, 4, 0.75f);
        const FilledMesh mesh = Fill(torus, *run.layout);
        ASSERT_LE(run.first + run.expected.size(), mesh.elements.size());
        const std::vector<unsigned int> actual(
            mesh.elements.begin() + run.first,
            mesh.elements.begin() + run.first + run.expected.size());
        EXPECT_EQ(actual, run.expected);
    }
}

TEST(GlGeomTorus, IsClosedOutwardWoundOnTheTubeAndExactToItsFloatsAtEveryResolution) {
    const std::array<int, 2> resolutions[] = {{3, 3}, {4, 4}, {5, 7}, {80, 80}, {255, 255}};
    const float radius = 0.4f;
    for (const auto& [B, A] : resolutions) {
        SCOPED_TRACE(testing::Message() << B << " sides x " << A << " rings");
        GlGeomTorus torus(B, A, radius);
        for (const Layout& layout : kLayouts) {
            SCOPED_TRACE(layout.name);
            const FilledMesh mesh = Fill(torus, layout);
            const bool textured = layout.texOffset >= 0;
            EXPECT_EQ(VertexBitsFault(mesh, StatedTorusVertices(B, A, radius, textured)), "");
            EXPECT_EQ(ClosureFault(mesh, /*weld=*/true), "");
            if (!textured) {  // both seams shared: the index graph itself is closed
                EXPECT_EQ(ClosureFault(mesh, /*weld=*/false), "");
            }
            if (layout.normalOffset >= 0) {
                EXPECT_EQ(WindingFault(mesh), "");
            }
            // Vertex i*W + j: ring i at theta = 2*pi*i/A, side j at phi = 2*pi*j/B.
            const int W = textured ? B + 1 : B;
            double worst = 0.0;
            for (int i = 0; i < (textured ? A + 1 : A); i++) {
                for (int j = 0; j < W; j++) {
                    const double theta = kTwoPi * i / A, phi = kTwoPi * j / B;
                    const double ex = -std::sin(theta), ez = -std::cos(theta);
                    const double a = -std::cos(phi), b = -std::sin(phi);
                    const Vec3 position = {(1 + radius * a) * ex, radius * b,
                                           (1 + radius * a) * ez};
                    const unsigned int v = i * W + j;
                    const Vec3 p = mesh.Position(v);
                    for (int k = 0; k < 3; k++) {
                        worst = std::max(worst, std::abs(p[k] - position[k]));
                    }
                    if (layout.normalOffset >= 0) {  // (p - tube centre) / r
                        const Vec3 normal = {a * ex, b, a * ez};
                        for (int k = 0; k < 3; k++) {
                            worst = std::max(worst, std::abs(mesh.Normal(v)[k] - normal[k]));
                        }
                    }
                    if (textured) {
                        EXPECT_EQ(mesh.Tex(v)[0], static_cast<float>(i) / A);
                        EXPECT_EQ(mesh.Tex(v)[1], static_cast<float>(j) / B);
                    }
                }
            }
            EXPECT_LT(worst, 1e-6);
        }
    }
}

TEST(GlGeomTorus, VertexZeroIsTheInnerPointOfRingZeroAndSideHalfTheOuterOne) {
    const int B = 4;
    GlGeomTorus torus(B, 4, 0.75f);
    const FilledMesh mesh = Fill(torus, kFull);
    EXPECT_EQ(mesh.Position(0), (Vec3{0, 0, -0.25}));
    EXPECT_EQ(mesh.Normal(0), (Vec3{0, 0, 1}));
    EXPECT_EQ(mesh.Tex(0), (std::array<float, 2>{0.0f, 0.0f}));
    const Vec3 outer = mesh.Position(B + 1 + B / 2);  // ring 1, side B/2
    EXPECT_NEAR(std::hypot(outer[0], outer[2]), 1.75, 1e-6);
    // The texture seams repeat ring 0 and side 0 exactly, with s = 1 and t = 1.
    const int W = B + 1;
    for (int j = 0; j <= B; j++) {
        EXPECT_EQ(mesh.Position(4 * W + j), mesh.Position(j));
        EXPECT_EQ(mesh.Tex(4 * W + j)[0], 1.0f);
    }
    for (int i = 0; i <= 4; i++) {
        EXPECT_EQ(mesh.Position(i * W + B), mesh.Position(i * W));
        EXPECT_EQ(mesh.Tex(i * W + B)[1], 1.0f);
    }
}

TEST(GlGeomTorus, SetResolutionClampsToThreeAndTwoFiftyFiveAndAdoptsTheRadius) {
    struct Case {
        int sides, rings;
        float radius;
        int expectSides, expectRings;
        float expectRadius;
    };
    const Case cases[] = {
        {2, 300, 0.75f, 3, 255, 0.75f},
        {80, 80, 0.75f, 80, 80, 0.75f},
        {4, 4, 0.5f, 4, 4, 0.5f},
    };
    for (const Case& c : cases) {
        GlGeomTorus torus(4, 4, 0.75f);
        torus.SetResolution(c.sides, c.rings, c.radius);
        EXPECT_EQ(torus.GetNumSides(), c.expectSides) << c.sides << ", " << c.rings;
        EXPECT_EQ(torus.GetNumRings(), c.expectRings) << c.sides << ", " << c.rings;
        EXPECT_EQ(torus.GetMinorRadius(), c.expectRadius) << c.sides << ", " << c.rings;
    }
}

TEST(GlGeomTorusDeathTest, DrawBeforeInitializeAttribLocationsFailsTheAssertion) {
    GlGeomTorus torus(4, 4, 0.75f);
    EXPECT_DEATH(torus.Draw(),
                 "Assertion failed: false && \"InitializeAttribLocations must be called before "
                 "rendering!\", GlGeomBase, line [0-9]+");
}

TEST(GlGeomTorusDeathTest, FillWithZeroStrideFailsTheAssertion) {
    GlGeomTorus torus(4, 4, 0.75f);
    std::vector<float> vertices(300);
    std::vector<unsigned int> elements(100);
    EXPECT_DEATH(torus.FillMeshBuffers(vertices.data(), elements.data(), 0, -1, -1, 0),
                 "Assertion failed: vertPosOffset >= 0 && stride > 0, GlGeomTorus, line [0-9]+");
}

class GlGeomTorusGl : public GlTest {};

TEST_F(GlGeomTorusGl, OnlyAChangeMakesTheNextDrawRebuildAndANanRadiusAlwaysCounts) {
    Inspectable<GlGeomTorus> torus(4, 4, 0.75f);
    EXPECT_FALSE(torus.BuffersCurrent());
    torus.InitializeAttribLocations(0, 1, 2);
    EXPECT_TRUE(torus.BuffersCurrent());
    torus.Draw();
    torus.SetResolution(4, 4, torus.GetMinorRadius());
    EXPECT_TRUE(torus.BuffersCurrent()) << "the same counts and radius change nothing";
    torus.Draw();
    EXPECT_EQ(torus.initCalls, 1);

    torus.SetResolution(2, 300, torus.GetMinorRadius());
    EXPECT_FALSE(torus.BuffersCurrent());
    EXPECT_EQ(torus.initCalls, 1) << "SetResolution does no GL work";
    torus.Draw();
    torus.Draw();
    EXPECT_EQ(torus.initCalls, 2);
    EXPECT_EQ(BufferSize(torus.Ebo()), 6 * 3 * 255 * 4);
    EXPECT_EQ(BufferSize(torus.Vbo()), 4 * 256 * 32);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    Inspectable<GlGeomTorus> odd(4, 4, nan);
    odd.InitializeAttribLocations(0, 1, 2);
    odd.SetResolution(4, 4, nan);
    EXPECT_FALSE(odd.BuffersCurrent()) << "NaN never equals the current radius";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Seen from above at scale 0.6, a torus of tube radius 0.5 covers the ring between radii
// 0.5 * 0.6 and 1.5 * 0.6: its hole stays empty and the ring has no gaps.
TEST_F(GlGeomTorusGl, RenderedFromAboveTheTorusIsAnAnnulusWithAnEmptyHole) {
    NormalShadedProgram program;
    ASSERT_TRUE(program.Ok()) << program.Log();
    GlGeomTorus torus(32, 64, 0.5f);
    torus.InitializeAttribLocations(0, 1, 2);
    const double scale = 0.6, inner = 0.5 * scale, outer = 1.5 * scale;
    const RgbaImage picture = RenderOffscreen(256, [&] {
        program.Use(OrthoView(scale, kHalfPi, 0.0), {0, 1, 0});
        torus.Draw();
    });
    WritePng(PicturePath("torus_top"), picture);
    auto radiusOf = [](double x, double y) { return std::hypot(x, y); };
    EXPECT_EQ(CountPixelsIn(
                  picture, [&](double x, double y) { return radiusOf(x, y) < 0.97 * inner; },
                  /*lit=*/true, 10),
              0)
        << "the hole is empty";
    EXPECT_EQ(CountPixelsIn(
                  picture,
                  [&](double x, double y) {
                      const double r = radiusOf(x, y);
                      return r > 1.03 * inner && r < 0.98 * outer;
                  },
                  /*lit=*/false, 10),
              0)
        << "the ring has no gaps";
    const double area = kPi * (outer * outer - inner * inner) * 128 * 128;
    EXPECT_NEAR(CountLitPixels(picture, 10), area, 0.02 * area);
    // The top of the tube at radius 1 faces the viewer straight on.
    EXPECT_GT(RedAt(picture, static_cast<int>(128 + scale * 128), 128), 240);

    const RgbaImage oblique = RenderOffscreen(256, [&] {
        program.Use(OrthoView(0.5, 0.7, 0.3), {0.4, 0.8, 0.6});
        torus.Draw();
    });
    WritePng(PicturePath("torus_oblique"), oblique);
}

}  // namespace
