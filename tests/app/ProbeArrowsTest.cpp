// The probe's arrows without OpenGL: which arrows a point gets (N, V, L for each light on, R or
// H for each lit one), and where each arrow's shaft and head go, exactly.
#include "app/probe/ProbeArrows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Vector3 Apply(const Matrix4& m, double x, double y, double z) {
    Vector3 p(x, y, z);
    m.TransformPoint(p);
    return p;
}
Vector3 Column(const Matrix4& m, int c) {
    return {m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]};
}
double Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Determinant(const Matrix4& m) {
    const Vector3 a = Column(m, 0), b = Column(m, 1), c = Column(m, 2);
    return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
           a.z * (b.x * c.y - b.y * c.x);
}

#define EXPECT_VECTOR_NEAR(a, b, tolerance)   \
    do {                                      \
        EXPECT_NEAR((a).x, (b).x, tolerance); \
        EXPECT_NEAR((a).y, (b).y, tolerance); \
        EXPECT_NEAR((a).z, (b).z, tolerance); \
    } while (0)

struct PlaceCase {
    const char* name;
    Vector3 base;       // eye coordinates
    Vector3 direction;  // unit
    double length;      // expected
};
const double kThird = 1.0 / std::sqrt(3.0);
const PlaceCase kPlaceCases[] = {
    {"straight up, ten from the eye", {0.0, 0.0, -10.0}, {0.0, 1.0, 0.0}, 1.0},
    {"along x, thirty from the eye", {1.0, -2.0, -30.0}, {1.0, 0.0, 0.0}, 0.1 * std::sqrt(905.0)},
    {"slanted, at 24", {0.0, 24.0, 0.0}, {kThird, -kThird, kThird}, 2.4},
    {"towards the eye, close: the shortest", {0.0, 0.0, -1.0}, {0.0, 0.0, 1.0}, 0.25},
    {"far away: the longest", {30.0, 0.0, -100.0}, {0.0, 0.0, -1.0}, 4.0},
};

// The shaft starts on the base, the head starts where the shaft ends and its apex is the tip,
// base + length * direction; the parts' cross-sections are round (two perpendicular radii of
// the stated size, across the direction); both keep the meshes' winding.
TEST(ProbeArrows, PlaceArrowPutsShaftAndHeadFromTheBaseToTheTipAtTheDistancesSize) {
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(c.name);
        const ArrowPlacement placement = PlaceArrow(c.base, c.direction);
        const ArrowSize size = ArrowSizeAt(std::sqrt(Dot(c.base, c.base)));
        EXPECT_NEAR(size.length, c.length, 1e-12);
        const Vector3 tip(c.base.x + c.length * c.direction.x, c.base.y + c.length * c.direction.y,
                          c.base.z + c.length * c.direction.z);
        EXPECT_VECTOR_NEAR(placement.tip, tip, 1e-12);
        EXPECT_VECTOR_NEAR(Apply(placement.shaft, 0.0, -1.0, 0.0), c.base, 1e-12);
        EXPECT_VECTOR_NEAR(Apply(placement.shaft, 0.0, 1.0, 0.0),
                           Apply(placement.head, 0.0, -1.0, 0.0), 1e-12);
        EXPECT_VECTOR_NEAR(Apply(placement.head, 0.0, 1.0, 0.0), tip, 1e-12);
        EXPECT_NEAR(std::sqrt(Dot(Column(placement.head, 1), Column(placement.head, 1))) * 2.0,
                    size.headLength, 1e-12);
        EXPECT_NEAR(Dot(Column(placement.head, 1), c.direction) * 2.0, size.headLength, 1e-12);
        for (const auto& [part, radius] :
             {std::pair{&placement.shaft, size.shaftRadius}, {&placement.head, size.headRadius}}) {
            const Vector3 u = Column(*part, 0), w = Column(*part, 2);
            EXPECT_NEAR(std::sqrt(Dot(u, u)), radius, 1e-12);
            EXPECT_NEAR(std::sqrt(Dot(w, w)), radius, 1e-12);
            EXPECT_NEAR(Dot(u, w), 0.0, 1e-12);
            EXPECT_NEAR(Dot(u, c.direction), 0.0, 1e-12);
            EXPECT_NEAR(Dot(w, c.direction), 0.0, 1e-12);
            EXPECT_GT(Determinant(*part), 0.0);
        }
    }
}

// Nearer or further, the length keeps its ratio to the distance, so the arrows keep their
// size on the screen, until the shortest or the longest length holds it.
TEST(ProbeArrows, ArrowSizeGrowsWithTheDistanceBetweenTheShortestAndTheLongest) {
    const struct {
        double distance, length;
    } cases[] = {{0.0, 0.25}, {2.5, 0.25}, {5.0, 0.5}, {29.0, 2.9}, {40.0, 4.0}, {1e6, 4.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        const ArrowSize size = ArrowSizeAt(c.distance);
        EXPECT_NEAR(size.length, c.length, 1e-12);
        EXPECT_LT(size.headLength, size.length);
        EXPECT_LT(size.shaftRadius, size.headRadius);
    }
}

// Three lights: the first on and lighting the point, the second off, the third on but behind
// the surface. The point gets N, V, the first light's L and R (or H), and the third's L alone.
class ArrowsAtPointTest : public testing::Test {
  protected:
    void SetUp() override {
        equation.v = Vector3(0.0, 0.0, 1.0);
        PhongEvaluation::Light& lit = equation.lights[0];
        lit.considered = lit.enabled = true;
        lit.l = Vector3(0.6, 0.0, 0.8);
        lit.nDotL = 0.8;
        equation.lights[1].considered = true;  // switched off
        PhongEvaluation::Light& behind = equation.lights[2];
        behind.considered = behind.enabled = true;
        behind.l = Vector3(0.0, 0.6, -0.8);
        behind.nDotL = -0.8;
        lights[0].DiffuseColor = Vector3(0.8, 0.8, 0.8);
        lights[1].DiffuseColor = Vector3(0.7, 0.7, 0.2);
        lights[2].DiffuseColor = Vector3(0.3, 0.5, 0.5);
    }
    const Vector3 n{0.0, 0.0, 1.0};
    PhongEvaluation equation;
    PhongLight lights[3];
};

TEST_F(ArrowsAtPointTest, ReflectionForEachLitLightBesideNVAndEachLightOn) {
    const std::vector<ProbeArrow> arrows = ArrowsAtPoint(n, equation, lights, 3);
    ASSERT_EQ(arrows.size(), 5u);
    const struct {
        ProbeVector vector;
        int light;
        Vector3 direction, colour;
    } expected[] = {
        {ProbeVector::Normal, -1, n, kNormalArrowColour},
        {ProbeVector::View, -1, equation.v, kViewArrowColour},
        {ProbeVector::Light, 0, {0.6, 0.0, 0.8}, {0.8, 0.8, 0.8}},
        {ProbeVector::Reflection, 0, {-0.6, 0.0, 0.8}, kReflectionArrowColour},
        {ProbeVector::Light, 2, {0.0, 0.6, -0.8}, {0.3, 0.5, 0.5}},
    };
    for (size_t i = 0; i < arrows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(arrows[i].vector, expected[i].vector);
        EXPECT_EQ(arrows[i].light, expected[i].light);
        EXPECT_VECTOR_NEAR(arrows[i].direction, expected[i].direction, 1e-15);
        EXPECT_VECTOR_NEAR(arrows[i].colour, expected[i].colour, 0.0);
    }
    EXPECT_EQ(ArrowName(arrows[4]) + ": " + ArrowLegend(arrows[4]),
              "L3: towards light 3, in its colour");
    EXPECT_EQ(ArrowName(arrows[3]) + ": " + ArrowLegend(arrows[3]), "R1: L1 reflected about N");
}

TEST_F(ArrowsAtPointTest, HalfwayInPlaceOfTheReflectionWhenTheEquationUsesIt) {
    equation.halfwayVector = true;
    const std::vector<ProbeArrow> arrows = ArrowsAtPoint(n, equation, lights, 3);
    ASSERT_EQ(arrows.size(), 5u);
    EXPECT_EQ(arrows[3].vector, ProbeVector::Halfway);
    const double length = std::sqrt(0.6 * 0.6 + 1.8 * 1.8);  // |L + V|
    EXPECT_VECTOR_NEAR(arrows[3].direction, Vector3(0.6 / length, 0.0, 1.8 / length), 1e-15);
    EXPECT_EQ(ArrowName(arrows[3]), "H1");
    EXPECT_EQ(ArrowLegend(arrows[3]), "halfway between L1 and V");
}

}  // namespace
