// GlGeomSphere: exact fills over a sweep of resolutions and the shape they describe; on the
// real driver, the lazy rebuild, the draw assertion and a rendered picture.
#include "geom/GlGeomSphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "MeshTestSupport.h"
#include "common/MathConstants.h"
#include "support/GlTestContext.h"

namespace {

// Checks a sphere mesh in two ways. The first tests fill plain arrays for a range of slice and
// stack counts and compare them with an independently stated formula, with true geometry in double
// and with closure and winding rules. The later tests, on the GL fixture, watch buffer sizes and
// the rebuild count as Draw follows SetResolution, then render the sphere and measure its pixels.
// Both halves rest on one numbering: vertex 0 is the south pole, 1 the north pole, and the columns
// of S - 1 ring vertices follow, with one extra seam column when texture coordinates are stored.
const Layout& kNormals = kLayouts[1];
// A fill in kFull has the seam column, one in kNormals wraps back to column 0. Both are picked by
// position, so reordering kLayouts would change what the tests below expect.
const Layout& kFull = kLayouts[3];

// Every vertex of an n x S sphere as the fill must compute it, in this number format: the
// angles formed in float, theta = ((c mod n) * 6.2831855f) / n and phi = (j / S) * 3.1415927f;
// their sines and cosines taken in double and rounded to float (sin phi exactly 0 at the
// north pole); the products in float, negated afterwards; texture (c / n, j / S) as float
// quotients, the poles at s = 0.5.
std::vector<FullVertex> StatedSphereVertices(int n, int S, bool textured) {
    // Taking c mod n gives the seam column c = n the angle 0, so its position has the same bits as
    // column 0, while s still uses the unreduced c and reaches 1.
    auto vertex = [&](int c, int j) {
        const float theta = (static_cast<float>(c % n) * kTwoPiFloat) / static_cast<float>(n);
        const float phi = (static_cast<float>(j) / static_cast<float>(S)) * kPiFloat;
        const float sinTheta = static_cast<float>(std::sin(static_cast<double>(theta)));
        const float cosTheta = static_cast<float>(std::cos(static_cast<double>(theta)));
        // The float nearest pi is not pi, so its sine is a tiny nonzero number; without the
        // special case the north pole would miss the axis and fail the bit comparison.
        const float sinPhi = j == S ? 0.0f : static_cast<float>(std::sin(static_cast<double>(phi)));
        const float cosPhi = static_cast<float>(std::cos(static_cast<double>(phi)));
        // Negating after the product turns a zero into -0.0f. VertexBitsFault tells the two zeros
        // apart, so the order of these operations matters.
        const float x = -(sinPhi * sinTheta), y = -cosPhi, z = -(sinPhi * cosTheta);
        const float s = static_cast<float>(c) / static_cast<float>(n);
        const float t = static_cast<float>(j) / static_cast<float>(S);
        return FullVertex{x, y, z, x, y, z, s, t};
    };
    std::vector<FullVertex> vertices = {vertex(0, 0), vertex(0, S)};
    // All columns meet at a pole, so no single s is right there; index 6 of a full vertex is s,
    // overwritten here with the middle value.
    vertices[0][6] = vertices[1][6] = 0.5f;
    // Columns are the outer loop and rings the inner one, which puts ring j of column c at index 2
    // + (S - 1)c + (j - 1).
    for (int c = 0; c < (textured ? n + 1 : n); c++) {
        for (int j = 1; j < S; j++) {
            vertices.push_back(vertex(c, j));
        }
    }
    return vertices;
}

// For n slices and S stacks the counts are 6n(S - 1) elements, (n + 1)(S - 1) + 2 textured
// vertices and n(S - 1) + 2 plain ones. For 4 x 4 that gives 72, 17 and 14.
struct SphereCounts {
    int slices, stacks, elements, textured, plain;
};
const SphereCounts kCountCases[] = {
    {3, 1, 0, 2, 2},          {3, 2, 18, 6, 5},
    {3, 3, 36, 10, 8},        {4, 4, 72, 17, 14},
    {10, 10, 540, 101, 92},   {80, 80, 37920, 6401, 6322},
    {255, 3, 3060, 514, 512}, {255, 255, 388620, 65026, 64772},
};

TEST(GlGeomSphere, CountsMatchWhatEveryLayoutFillWritesAcrossResolutions) {
    for (const SphereCounts& c : kCountCases) {
        SCOPED_TRACE(testing::Message() << c.slices << " x " << c.stacks);
        GlGeomSphere sphere(c.slices, c.stacks);
        EXPECT_EQ(sphere.GetNumElements(), c.elements);
        EXPECT_EQ(sphere.GetVertexCountTextured(), c.textured);
        EXPECT_EQ(sphere.GetVertexCountPlain(), c.plain);
        for (const Layout& layout : kLayouts) {
            SCOPED_TRACE(layout.name);
            const FilledMesh mesh = Fill(sphere, layout);  // checks every float is written
            EXPECT_TRUE(IndicesOutOfRange(mesh).empty());
            const std::set<unsigned int> used(mesh.elements.begin(), mesh.elements.end());
            // A single stack has no rings and so no triangles: the element list is empty although
            // the two poles are still written.
            if (c.stacks > 1) {
                EXPECT_EQ(used.size(), static_cast<size_t>(mesh.vertexCount))
                    << "every vertex belongs to a triangle";
            }
        }
    }
}

// The field first counts elements, not triangles, and expected may cover just a part of the list
// from there on.
struct ElementRun {
    int slices, stacks;
    const Layout* layout;
    int first;
    std::vector<unsigned int> expected;
};

TEST(GlGeomSphere, ElementListsRunColumnByColumnFromPoleToPole) {
    // In a 4 x 4 sphere each column takes 18 elements, so 18 starts column 1, 54 starts column 3
    // and 69 is the final triangle. There {13, 16, 1} joins the top ring vertices of column 3 and
    // of the seam column to the north pole.
    const ElementRun runs[] = {
        {4, 4, &kFull, 0, {0, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7, 3, 7, 4, 4, 7, 1}},
        {4, 4, &kFull, 18, {0, 8, 5}},
        {4, 4, &kFull, 69, {13, 16, 1}},
        {4, 4, &kNormals, 54, {0, 2, 11, 11, 2, 3}},  // the last column wraps to column 0
        {3, 2, &kFull, 0, {0, 3, 2, 2, 3, 1, 0, 4, 3, 3, 4, 1, 0, 5, 4, 4, 5, 1}},
    };
    for (const ElementRun& run : runs) {
        SCOPED_TRACE(testing::Message() << run.slices << " x " << run.stacks << " "
                                        << run.layout->name << " from " << run.first);
        GlGeomSphere sphere(run.slices, run.stacks);
        const FilledMesh mesh = Fill(sphere, *run.layout);
        // Must stop the test on failure, since the iterators built next would otherwise run past
        // the end of the element list.
        ASSERT_LE(run.first + run.expected.size(), mesh.elements.size());
        const std::vector<unsigned int> actual(
            mesh.elements.begin() + run.first,
            mesh.elements.begin() + run.first + run.expected.size());
        EXPECT_EQ(actual, run.expected);
    }
}

TEST(GlGeomSphere, IsClosedOutwardWoundOnTheUnitSphereAndExactToItsFloatsAtEveryResolution) {
    const std::pair<int, int> resolutions[] = {{3, 2}, {3, 3},   {4, 4},
                                               {7, 5}, {80, 80}, {255, 255}};
    for (const auto& [n, S] : resolutions) {
        SCOPED_TRACE(testing::Message() << n << " x " << S);
        GlGeomSphere sphere(n, S);
        for (const Layout& layout : kLayouts) {
            SCOPED_TRACE(layout.name);
            const FilledMesh mesh = Fill(sphere, layout);
            const bool textured = layout.texOffset >= 0;
            EXPECT_EQ(VertexBitsFault(mesh, StatedSphereVertices(n, S, textured)), "");
            // Welding by position merges the seam column with column 0; without it a textured mesh
            // would show open edges along the seam.
            EXPECT_EQ(ClosureFault(mesh, /*weld=*/true), "");
            if (!textured) {  // no seam column: the index graph itself is closed
                EXPECT_EQ(ClosureFault(mesh, /*weld=*/false), "");
            }
            if (layout.normalOffset >= 0) {
                EXPECT_EQ(WindingFault(mesh), "");
            }
            // Vertex 2 + (S - 1)c + (j - 1) sits at longitude 2*pi*c/n, polar angle pi*j/S.
            double worst = 0.0;
            // Second, separate check: the bit comparison trusts the stated float formula, while
            // this one measures the distance from the ideal sphere in double. Poles are left out
            // because j runs from 1 to S - 1.
            for (int c = 0; c < (textured ? n + 1 : n); c++) {
                for (int j = 1; j < S; j++) {
                    // For S = 4, column 2 and ring 3 this is 2 + 3 * 2 + 2 = 10, the last vertex
                    // of column 2.
                    const unsigned int v = 2 + (S - 1) * c + (j - 1);
                    const double theta = kTwoPi * c / n, phi = kPi * j / S;
                    const Vec3 expected = {-std::sin(phi) * std::sin(theta), -std::cos(phi),
                                           -std::sin(phi) * std::cos(theta)};
                    const Vec3 p = mesh.Position(v);
                    for (int k = 0; k < 3; k++) {
                        worst = std::max(worst, std::abs(p[k] - expected[k]));
                        if (layout.normalOffset >= 0) {  // the normal is the position
                            worst = std::max(worst, std::abs(mesh.Normal(v)[k] - expected[k]));
                        }
                    }
                    if (textured) {
                        EXPECT_EQ(mesh.Tex(v)[0], static_cast<float>(c) / n);
                        EXPECT_EQ(mesh.Tex(v)[1], static_cast<float>(j) / S);
                    }
                }
            }
            EXPECT_LT(worst, 1e-6);
        }
    }
}

TEST(GlGeomSphere, PolesAreNegativeZeroInXzAndTheSeamRepeatsColumnZeroWithSOne) {
    GlGeomSphere sphere(6, 5);
    const FilledMesh mesh = Fill(sphere, kFull);
    const float south[8] = {-0.0f, -1.0f, -0.0f, -0.0f, -1.0f, -0.0f, 0.5f, 0.0f};
    const float north[8] = {-0.0f, 1.0f, -0.0f, -0.0f, 1.0f, -0.0f, 0.5f, 1.0f};
    // Comparing with == treats -0 and +0 as equal, so the sign bit needs its own check.
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(mesh.vertices[k], south[k]) << k;
        EXPECT_EQ(std::signbit(mesh.vertices[k]), std::signbit(south[k])) << k;
        EXPECT_EQ(mesh.vertices[8 + k], north[k]) << k;
        EXPECT_EQ(std::signbit(mesh.vertices[8 + k]), std::signbit(north[k])) << k;
    }
    const int S = 5, n = 6;
    for (int j = 1; j < S; j++) {
        const float* first = &mesh.vertices[(2 + (j - 1)) * 8];
        // With n = 6 and S = 5 the seam starts at vertex 2 + 4 * 6 = 26, which pairs with vertex 2
        // in column 0.
        const float* seam = &mesh.vertices[(2 + (S - 1) * n + (j - 1)) * 8];
        for (int k = 0; k < 6; k++) {
            EXPECT_EQ(seam[k], first[k]) << "ring " << j << " float " << k;
        }
        EXPECT_EQ(first[6], 0.0f);
        EXPECT_EQ(seam[6], 1.0f);
        EXPECT_EQ(seam[7], first[7]);
    }
}

TEST(GlGeomSphere, SetResolutionClampsToThreeAndTwoFiftyFiveOnlyOnAChange) {
    struct Case {
        int fromSlices, fromStacks, slices, stacks, expectSlices, expectStacks;
    };
    // Clamping is tied to a change: 4 x 1 becomes 4 x 3, but a sphere constructed as 2 x 2 and set
    // to 2 x 2 again stays below the lower limit.
    const Case cases[] = {
        {4, 4, 2, 300, 3, 255}, {4, 4, 80, 80, 80, 80}, {4, 4, 4, 4, 4, 4},
        {4, 4, 4, 1, 4, 3},     {2, 2, 2, 2, 2, 2},  // unchanged counts are kept as they are
    };
    for (const Case& c : cases) {
        GlGeomSphere sphere(c.fromSlices, c.fromStacks);
        sphere.SetResolution(c.slices, c.stacks);
        EXPECT_EQ(sphere.GetNumSlices(), c.expectSlices) << c.slices << ", " << c.stacks;
        EXPECT_EQ(sphere.GetNumStacks(), c.expectStacks) << c.slices << ", " << c.stacks;
    }
}

TEST(GlGeomSphereDeathTest, DrawBeforeInitializeAttribLocationsFailsTheAssertion) {
    GlGeomSphere sphere(4, 4);
    EXPECT_DEATH(sphere.Draw(),
                 "Assertion failed: false && \"InitializeAttribLocations must be called before "
                 "rendering!\", GlGeomBase, line [0-9]+");
}

TEST(GlGeomSphereDeathTest, FillWithZeroStrideFailsTheAssertion) {
    GlGeomSphere sphere(4, 4);
    // Both arrays exceed what a 4 x 4 fill needs in its largest layout, 136 floats and 72
    // elements, so the zero stride is the only thing wrong with the call.
    std::vector<float> vertices(200);
    std::vector<unsigned int> elements(100);
    EXPECT_DEATH(sphere.FillMeshBuffers(vertices.data(), elements.data(), 0, -1, -1, 0),
                 "Assertion failed: vertPosOffset >= 0 && stride>0, GlGeomSphere, line [0-9]+");
}

class GlGeomSphereGl : public GlTest {};

TEST_F(GlGeomSphereGl, DrawRebuildsOnceAfterEachChangeAndTheFirstDrawRebuildsToo) {
    Inspectable<GlGeomSphere> sphere(4, 4);
    sphere.InitializeAttribLocations(0, 1, 2);
    EXPECT_EQ(sphere.initCalls, 1);
    sphere.Draw();  // nothing built by Draw yet: rebuilds once more
    EXPECT_EQ(sphere.initCalls, 2);
    sphere.Draw();
    // Setting the counts it already has must not mark the buffers stale, so the next Draw leaves
    // initCalls at 2.
    sphere.SetResolution(4, 4);
    sphere.Draw();
    EXPECT_EQ(sphere.initCalls, 2);

    sphere.SetResolution(2, 300);
    EXPECT_EQ(sphere.initCalls, 2) << "SetResolution does no GL work";
    // The buffer still holds the 72 elements of the 4 x 4 sphere, 4 bytes each, until the next
    // Draw.
    EXPECT_EQ(BufferSize(sphere.Ebo()), 72 * 4);
    sphere.Draw();
    EXPECT_EQ(sphere.initCalls, 3);
    EXPECT_EQ(BufferSize(sphere.Ebo()), 4572 * 4);   // (3, 255): (6 * 255 - 6) * 3 elements
    EXPECT_EQ(BufferSize(sphere.Vbo()), 1018 * 32);  // 254 * 4 + 2 textured vertices
    sphere.Draw();
    EXPECT_EQ(sphere.initCalls, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// With no texture there is no seam column, hence 10 * 9 + 2 = 92 vertices of three floats each.
TEST_F(GlGeomSphereGl, LightMarkerSphereWithPositionsOnlyHoldsTwelveBytesPerVertex) {
    Inspectable<GlGeomSphere> marker(10, 10);
    marker.InitializeAttribLocations(0, -1, -1);
    EXPECT_EQ(BufferSize(marker.Vbo()), 92 * 12);
    EXPECT_EQ(BufferSize(marker.Ebo()), 540 * 4);
    marker.Draw();
    EXPECT_EQ(BufferSize(marker.Vbo()), 92 * 12) << "the rebuild keeps the layout";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The sphere under an orthographic view at scale 0.8 covers a disc of radius 0.8 * 128 pixels;
// lit from the viewer, its brightness at distance f * radius from the centre is
// 0.2 + 0.8 * sqrt(1 - f^2). Wrong winding would show the far half, dark, through culling.
TEST_F(GlGeomSphereGl, RenderedSphereFillsTheDiscWithoutHolesAndShadesSmoothly) {
    NormalShadedProgram program;
    ASSERT_TRUE(program.Ok()) << program.Log();
    GlGeomSphere sphere(32, 32);
    sphere.InitializeAttribLocations(0, 1, 2);
    const int size = 256;
    const double radius = 0.8 * size / 2;
    const RgbaImage picture = RenderOffscreen(size, [&] {
        program.Use(OrthoView(0.8, 0.0, 0.0), {0, 0, 1});
        sphere.Draw();
    });
    WritePng(PicturePath("sphere_front"), picture);

    const double discArea = kPi * radius * radius;
    // The silhouette is a polygon of 64 sides, about 0.16 percent smaller than the disc; the rest
    // of the tolerance absorbs pixels cut by the edge. Threshold 10 separates the black background
    // from the darkest shading, 0.2 * 255 = 51.
    EXPECT_NEAR(CountLitPixels(picture, 10), discArea, 0.015 * discArea);
    int holes = 0;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const double dx = x + 0.5 - size / 2, dy = y + 0.5 - size / 2;
            // Stopping at 0.97 of the radius keeps edge pixels from being counted as holes.
            holes += std::hypot(dx, dy) < 0.97 * radius && RedAt(picture, x, y) <= 10;
        }
    }
    EXPECT_EQ(holes, 0);
    // The expected values are 255 at the centre, about 228 at f = 0.5 and about 173 at f = 0.8,
    // sampled at x = 128, 179 and 209.
    for (double f : {0.0, 0.5, 0.8}) {
        const int x = static_cast<int>(size / 2 + f * radius);
        const double expected = 255 * (0.2 + 0.8 * std::sqrt(1 - f * f));
        EXPECT_NEAR(RedAt(picture, x, size / 2), expected, 12) << "at f = " << f;
    }

    // No pixel of this tilted view is checked; the picture is there to be looked at.
    const RgbaImage oblique = RenderOffscreen(size, [&] {
        program.Use(OrthoView(0.8, 0.5, 0.6), {0.4, 0.8, 0.6});
        sphere.Draw();
    });
    WritePng(PicturePath("sphere_oblique"), oblique);
}

}  // namespace
