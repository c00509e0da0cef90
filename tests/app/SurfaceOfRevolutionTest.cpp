// The surface of revolution's arrays: counts, strips, exact vertices and the profile's shape.
#include "app/scene/SurfaceOfRevolution.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "common/MathConstants.h"

namespace {

// Builds the surface's vertex and index arrays at several resolutions and compares them with
// counts, hand-worked values and the profile's formulas. Each test makes its own Surface, whose
// constructor sizes both arrays from the count functions before the fill writes through their raw
// pointers, so a count that is too small would let the fill run past the end. Vertex then gives a
// vertex's eight floats (position, normal, texture coordinates) and Strip one slice's run of
// indices. No OpenGL context is involved.
struct Surface {
    int n;
    std::vector<float> vertices;
    std::vector<unsigned int> indices;

    explicit Surface(int resolution)
        : n(resolution),
          vertices(static_cast<size_t>(SurfaceVertexCount(resolution)) * 8),
          indices(static_cast<size_t>(SurfaceIndexCount(resolution))) {
        FillSurfaceOfRevolution(n, vertices.data(), indices.data());
    }
    const float* Vertex(unsigned int v) const { return &vertices[static_cast<size_t>(v) * 8]; }
    // Strip i takes 2n + 1 consecutive indices: the centre once, then two for each of the n rings.
    // For n = 3 strip 1 is indices 7 to 13.
    std::vector<unsigned int> Strip(int i) const {
        return {indices.begin() + i * (2 * n + 1), indices.begin() + (i + 1) * (2 * n + 1)};
    }
};

using Vec3 = std::array<double, 3>;

// Widens three floats to double without rounding, so comparisons with exact values stay exact.
// Offset 0 is the position, offset 3 the normal.
Vec3 At(const float* v, int offset) {
    return {v[offset], v[offset + 1], v[offset + 2]};
}

TEST(SurfaceOfRevolution, CountsGrowAsNSquaredPlusOneAndNTimesTwoNPlusOne) {
    // The centre is shared by all slices, hence the one extra vertex: 4 * 4 + 1 = 17 vertices, and
    // 4 * (2 * 4 + 1) = 36 indices.
    const std::array<int, 3> cases[] = {{3, 10, 21}, {4, 17, 36}, {80, 6401, 12880}};
    for (const auto& [n, vertices, indices] : cases) {
        EXPECT_EQ(SurfaceVertexCount(n), vertices) << n;
        EXPECT_EQ(SurfaceIndexCount(n), indices) << n;
    }
    // The sizes in bytes of both arrays at N = 80: 6401 vertices of 32 bytes and 12880 indices of
    // 4 bytes.
    EXPECT_EQ(SurfaceVertexCount(80) * 8 * sizeof(float), 204832u);
    EXPECT_EQ(SurfaceIndexCount(80) * sizeof(unsigned int), 51520u);
}

TEST(SurfaceOfRevolution, StripsFanOutFromTheCentreAndZigzagBetweenNeighbouringSlices) {
    const Surface three(3);
    // After the centre, each ring gives the next slice's vertex before this slice's own: 4 and 1
    // are ring 1 of slices 1 and 0.
    EXPECT_EQ(three.Strip(0), (std::vector<unsigned int>{0, 4, 1, 5, 2, 6, 3}));
    EXPECT_EQ(three.Strip(1), (std::vector<unsigned int>{0, 7, 4, 8, 5, 9, 6}));
    // The last slice's neighbour is slice 0 again, so vertices 1 to 3 return and the surface
    // closes without duplicated seam vertices.
    EXPECT_EQ(three.Strip(2), (std::vector<unsigned int>{0, 1, 7, 2, 8, 3, 9}));
    const Surface four(4);
    EXPECT_EQ(four.Strip(0), (std::vector<unsigned int>{0, 5, 1, 6, 2, 7, 3, 8, 4}));
    for (int n : {3, 4, 17, 80}) {
        const Surface surface(n);
        const std::set<unsigned int> used(surface.indices.begin(), surface.indices.end());
        // N * N + 1 distinct indices with N * N as the largest can only be 0 to N * N: no vertex
        // is left out and none lies beyond the array.
        EXPECT_EQ(used.size(), static_cast<size_t>(SurfaceVertexCount(n))) << n;
        EXPECT_EQ(*used.rbegin(), static_cast<unsigned int>(n * n)) << n;
    }
}

TEST(SurfaceOfRevolution, CentreRimAndFirstRingHaveTheirExactValues) {
    const Surface surface(4);
    const float centre[8] = {0, 0, 0, 0, 1, 0, 0.5f, 0.5f};
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(surface.Vertex(0)[k], centre[k]) << k;
    }
    const float* rim = surface.Vertex(4);  // slice 0, ring 4, r = 1
    // At r = 1 the profile gives radius 3 + 1.5 - 2.5 = 2 and height 1 * (1 - 1) = 0.
    EXPECT_EQ(At(rim, 0), (Vec3{2, 0, 0}));
    EXPECT_EQ(rim[6], 1.0f);
    EXPECT_EQ(rim[7], 0.5f);
    EXPECT_EQ(rim[3], static_cast<float>(1 / std::sqrt(3.25)));  // (1, -1.5, 0) normalized
    EXPECT_EQ(rim[4], static_cast<float>(-1.5 / std::sqrt(3.25)));
    EXPECT_EQ(rim[5], 0.0f);
    EXPECT_NEAR(rim[3], 0.5547, 1e-4);
    EXPECT_NEAR(rim[4], -0.8321, 1e-4);

    const float* first = surface.Vertex(1);  // slice 0, ring 1, r = 0.25
    // At r = 0.25 the radius is 0.75 + 0.09375 - 0.0390625 and the height 0.0625 * 0.75. Both are
    // sums of powers of two that a float holds exactly, so no tolerance is needed.
    EXPECT_EQ(At(first, 0), (Vec3{0.8046875, 0.046875, 0}));
    EXPECT_EQ(first[6], 0.625f);
    EXPECT_EQ(first[7], 0.5f);
    EXPECT_NEAR(first[3], -0.0948, 1e-4);
    EXPECT_NEAR(first[4], 0.9955, 1e-4);
    EXPECT_EQ(first[5], 0.0f);
}

// Vertex 1 + i*N + (j - 1) lies on slice i at the profile point r = j/N; its normal is the
// unit normal of the turned profile, and the texture lays the image on as a disc.
TEST(SurfaceOfRevolution, VerticesFollowTheTurnedProfileWithUnitNormals) {
    for (int n : {3, 4, 80}) {
        SCOPED_TRACE(n);
        const Surface surface(n);
        double worst = 0.0;
        for (int i = 0; i < n; i++) {
            const double theta = kTwoPi * i / n, c = std::cos(theta), s = std::sin(theta);
            for (int j = 1; j <= n; j++) {
                const double r = static_cast<double>(j) / n;
                const double h = 3 * r + 1.5 * r * r - 2.5 * r * r * r, g = r * r * (1 - r);
                // The derivatives of radius and height by r. The tangent (hp, gp) turned a quarter
                // gives the normal (-gp, hp), which points up at the centre, where gp = 0 and hp =
                // 3.
                const double hp = 3 + 3 * r - 7.5 * r * r, gp = 2 * r - 3 * r * r;
                const double len = std::hypot(gp, hp);
                const double expected[8] = {h * c,
                                            g,
                                            h * s,
                                            -gp * c / len,
                                            hp / len,
                                            -gp * s / len,
                                            0.5 + 0.5 * r * c,
                                            0.5 + 0.5 * r * s};
                // For n = 4, slice 2 and ring 3 this is vertex 1 + 8 + 2 = 11.
                const float* v = surface.Vertex(1 + i * n + (j - 1));
                for (int k = 0; k < 8; k++) {
                    worst = std::max(worst, std::abs(v[k] - expected[k]));
                }
            }
        }
        EXPECT_LT(worst, 2e-6);
    }
}

// Each strip triangle, taken in the order a strip draws it (every second one reversed), is
// counter-clockwise seen from the side its normals point to: its front faces. The mean of the
// three vertex normals is the reference, since where the rim curls over at N = 4 one band's
// corner normals point up on one side and down-outwards on the other.
TEST(SurfaceOfRevolution, EveryStripTriangleFacesTheSideOfItsNormals) {
    for (int n : {3, 4, 80}) {
        SCOPED_TRACE(n);
        const Surface surface(n);
        int wrong = 0, degenerate = 0;
        for (int i = 0; i < n; i++) {
            const std::vector<unsigned int> strip = surface.Strip(i);
            for (size_t t = 0; t + 2 < strip.size(); t++) {
                unsigned int a = strip[t], b = strip[t + 1];
                const unsigned int c = strip[t + 2];
                if (t % 2 == 1) {
                    std::swap(a, b);
                }
                const Vec3 pa = At(surface.Vertex(a), 0), pb = At(surface.Vertex(b), 0),
                           pc = At(surface.Vertex(c), 0);
                const Vec3 u = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
                const Vec3 w = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
                // The cross product of two edges points to the side from which a, b, c run
                // counter-clockwise. Its length is twice the area, so zero marks a collapsed
                // triangle.
                const Vec3 g = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                u[0] * w[1] - u[1] * w[0]};
                degenerate += g[0] * g[0] + g[1] * g[1] + g[2] * g[2] == 0.0;
                Vec3 mean = {0, 0, 0};
                for (unsigned int v : {a, b, c}) {
                    const Vec3 normal = At(surface.Vertex(v), 3);
                    for (int k = 0; k < 3; k++) {
                        mean[k] += normal[k];
                    }
                }
                // Only the sign matters, so the sum of the normals serves without dividing by
                // three. A product of exactly zero counts as wrong too.
                wrong += g[0] * mean[0] + g[1] * mean[1] + g[2] * mean[2] <= 0.0;
            }
        }
        EXPECT_EQ(degenerate, 0);
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
