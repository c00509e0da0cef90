// The probe's arrows without OpenGL: which arrows a point gets (N, V, L for each light on, R or
// H for each lit one), and where each arrow's shaft and head go, exactly.
#include "app/probe/ProbeArrows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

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

// Four lights: the first on and lighting the point, the second off (a directional light
// straight above), the third on but behind the surface, the fourth a spotlight whose cone
// the point is outside of. Every light gets its L; the first, second and fourth their R (or
// H), as N.L > 0 for them; all but the first are faint, each for its own reason.
class ArrowsAtPointTest : public testing::Test {
  protected:
    void SetUp() override {
        equation.v = Vector3(0.0, 0.0, 1.0);
        PhongEvaluation::Light& lit = equation.lights[0];
        lit.considered = lit.enabled = true;
        lit.l = Vector3(0.6, 0.0, 0.8);
        lit.nDotL = 0.8;
        equation.lights[1].considered = true;  // switched off
        lights[1].IsDirectional = true;
        lights[1].Position = Vector3(0.0, 0.0, 2.0);
        PhongEvaluation::Light& behind = equation.lights[2];
        behind.considered = behind.enabled = true;
        behind.l = Vector3(0.0, 0.6, -0.8);
        behind.nDotL = -0.8;
        PhongEvaluation::Light& spot = equation.lights[3];
        spot.considered = spot.enabled = spot.spotLight = true;
        spot.l = Vector3(0.0, -0.8, 0.6);
        spot.nDotL = 0.6;
        equation.lights[4].considered = false;  // beyond NumLights: no arrow at all
    }
    const Vector3 p{0.0, 0.0, -5.0};
    const Vector3 n{0.0, 0.0, 1.0};
    PhongEvaluation equation;
    PhongLight lights[5];
};

TEST_F(ArrowsAtPointTest, EveryLightConsideredGetsItsLAndTheFaintOnesSayWhy) {
    const std::vector<ProbeArrow> arrows = ArrowsAtPoint(p, n, equation, lights, 5);
    const struct {
        ProbeVector vector;
        int light;
        Vector3 direction;
        const char* legend;  // name: what it shows[; why it is faint]
    } expected[] = {
        {ProbeVector::Normal, -1, n, "N: the normal"},
        {ProbeVector::View, -1, equation.v, "V: towards the eye: end on here, so see the figure"},
        {ProbeVector::Light, 0, {0.6, 0.0, 0.8}, "L1: towards light 1"},
        {ProbeVector::Reflection, 0, {-0.6, 0.0, 0.8}, "R1: L1 reflected about N"},
        {ProbeVector::Light, 1, {0.0, 0.0, 1.0}, "L2: towards light 2; light 2 is off"},
        {ProbeVector::Reflection, 1, {0.0, 0.0, 1.0}, "R2: L2 reflected about N; light 2 is off"},
        {ProbeVector::Light,
         2,
         {0.0, 0.6, -0.8},
         "L3: towards light 3; N.L <= 0: light 3 is behind the surface"},
        {ProbeVector::Light, 3, {0.0, -0.8, 0.6}, "L4: towards light 4; outside light 4's cone"},
        {ProbeVector::Reflection,
         3,
         {0.0, 0.8, 0.6},
         "R4: L4 reflected about N; outside light 4's cone"},
    };
    ASSERT_EQ(arrows.size(), std::size(expected));
    for (size_t i = 0; i < arrows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(arrows[i].vector, expected[i].vector);
        EXPECT_EQ(arrows[i].light, expected[i].light);
        EXPECT_VECTOR_NEAR(arrows[i].direction, expected[i].direction, 1e-15);
        const std::string why = FaintReason(arrows[i]);
        EXPECT_EQ(
            ArrowName(arrows[i]) + ": " + ArrowLegend(arrows[i]) + (why.empty() ? "" : "; " + why),
            expected[i].legend);
        EXPECT_EQ(ArrowOpacity(arrows[i]), why.empty() ? 1.0 : kFaintOpacity);
        const int k = expected[i].light;
        const Vector3 colour = k < 0 ? arrows[i].colour
                               : expected[i].vector == ProbeVector::Light
                                   ? LightArrowColour(k)
                                   : ReflectionArrowColour(k);
        EXPECT_VECTOR_NEAR(arrows[i].colour, colour, 0.0);
    }
}

TEST_F(ArrowsAtPointTest, HalfwayInPlaceOfTheReflectionWhenTheEquationUsesIt) {
    equation.halfwayVector = true;
    const std::vector<ProbeArrow> arrows = ArrowsAtPoint(p, n, equation, lights, 1);
    ASSERT_EQ(arrows.size(), 4u);
    EXPECT_EQ(arrows[3].vector, ProbeVector::Halfway);
    const double length = std::sqrt(0.6 * 0.6 + 1.8 * 1.8);  // |L + V|
    EXPECT_VECTOR_NEAR(arrows[3].direction, Vector3(0.6 / length, 0.0, 1.8 / length), 1e-15);
    EXPECT_EQ(ArrowName(arrows[3]), "H1");
    EXPECT_EQ(ArrowLegend(arrows[3]), "halfway between L1 and V");
}

// Each label is at its arrow's tip as the frame shows it. A symmetric frustum 2 wide and 2
// high at the near plane z = -1 (far at -100), in a 400 x 300 window: the eye point (x, y, z)
// lands on ((x / -z + 1) * 200, (y / -z + 1) * 150).
TEST(ProbeArrows, EachLabelIsWhereItsTipProjects) {
    Matrix4 projection;
    const double nearZ = 1.0, farZ = 100.0;
    projection.m[0] = nearZ;
    projection.m[5] = nearZ;
    projection.m[10] = -(farZ + nearZ) / (farZ - nearZ);
    projection.m[11] = -1.0;
    projection.m[14] = -2.0 * farZ * nearZ / (farZ - nearZ);
    const Vector3 base(1.0, -0.5, -10.0);  // arrows of length 1 at distance ~10
    const std::vector<ProbeArrow> arrows = {
        {ProbeVector::Normal, -1, {0.0, 1.0, 0.0}, kNormalArrowColour},
        {ProbeVector::Light, 0, {0.6, 0.0, 0.8}, LightArrowColour(0)},
        {ProbeVector::Reflection, 0, {-0.6, 0.0, 0.8}, ReflectionArrowColour(0)},
        {ProbeVector::View, -1, {0.0, 0.0, 1.0}, kViewArrowColour},
    };
    const double length = ArrowSizeAt(std::sqrt(Dot(base, base))).length;
    const struct {
        const char* text;
        double tipX, tipY, tipZ;
    } expected[] = {{"N", 1.0, -0.5 + length, -10.0},
                    {"L1", 1.0 + 0.6 * length, -0.5, -10.0 + 0.8 * length},
                    {"R1", 1.0 - 0.6 * length, -0.5, -10.0 + 0.8 * length},
                    {"V", 1.0, -0.5, -10.0 + length}};
    const std::vector<ArrowLabel> labels = ArrowLabels(base, arrows, projection, 400, 300);
    ASSERT_EQ(labels.size(), std::size(expected));
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(labels[i].text, expected[i].text);
        EXPECT_NEAR(labels[i].tip.x, (expected[i].tipX / -expected[i].tipZ + 1.0) * 200.0, 1e-9);
        EXPECT_NEAR(labels[i].tip.y, (expected[i].tipY / -expected[i].tipZ + 1.0) * 150.0, 1e-9);
    }
}

// The lights' colours as CIELAB (D65), after the colours are seen with each of the common
// deficiencies: the full-severity simulations of Machado, Oliveira and Fernandes (2009), on
// linear sRGB.
struct Lab {
    double l, a, b;
};
double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
Lab LabOf(const Vector3& srgb, const double (&simulation)[3][3]) {
    const double in[3] = {Linear(srgb.x), Linear(srgb.y), Linear(srgb.z)};
    double rgb[3];
    for (int i = 0; i < 3; ++i) {
        rgb[i] = std::clamp(
            simulation[i][0] * in[0] + simulation[i][1] * in[1] + simulation[i][2] * in[2], 0.0,
            1.0);
    }
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    const auto f = [](double t) {
        const double d = 6.0 / 29.0;
        return t > d * d * d ? std::cbrt(t) : t / (3.0 * d * d) + 4.0 / 29.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}
double DeltaE(const Lab& p, const Lab& q) {
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) +
                     (p.b - q.b) * (p.b - q.b));
}
double HueDegrees(const Lab& c) {
    return std::atan2(c.b, c.a) * 180.0 / 3.14159265358979;
}
double HueApart(const Lab& p, const Lab& q) {
    return std::fabs(std::remainder(HueDegrees(p) - HueDegrees(q), 360.0));
}

const struct Vision {
    const char* name;
    double simulation[3][3];
} kVisions[] = {
    {"normal vision", {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}},
    {"protanopia",
     {{0.152286, 1.052583, -0.204868},
      {0.114503, 0.786281, 0.099216},
      {-0.003882, -0.048116, 1.051998}}},
    {"deuteranopia",
     {{0.367322, 0.860646, -0.227968},
      {0.280085, 0.672501, 0.047413},
      {-0.011820, 0.042940, 0.968881}}},
    {"tritanopia",
     {{1.255528, -0.076749, -0.178779},
      {-0.078411, 0.930809, 0.147602},
      {0.004733, 0.691367, 0.303900}}},
};

// The four lights stay at least 15 apart (CIE76 delta E) with every vision; with normal
// vision each light's R is lighter than its L and within 25 degrees of its hue, nearer to it
// than to any other light's.
TEST(ProbeArrows, EachLightsLAndRShareAHueAndTheFourLightsStayApartForEveryVision) {
    for (const Vision& vision : kVisions) {
        SCOPED_TRACE(vision.name);
        for (int i = 0; i < kLightHues; ++i) {
            for (int j = i + 1; j < kLightHues; ++j) {
                EXPECT_GE(DeltaE(LabOf(LightArrowColour(i), vision.simulation),
                                 LabOf(LightArrowColour(j), vision.simulation)),
                          15.0)
                    << "lights " << i + 1 << " and " << j + 1;
            }
        }
    }
    const double(&normal)[3][3] = kVisions[0].simulation;
    for (int k = 0; k < kLightHues; ++k) {
        SCOPED_TRACE(k + 1);
        const Lab l = LabOf(LightArrowColour(k), normal),
                  r = LabOf(ReflectionArrowColour(k), normal);
        EXPECT_GT(r.l, l.l + 5.0) << "R lighter than L";
        EXPECT_LE(HueApart(l, r), 25.0);
        for (int j = 0; j < kLightHues; ++j) {
            if (j != k) {
                EXPECT_LT(HueApart(l, r), HueApart(LabOf(LightArrowColour(j), normal), r));
            }
        }
    }
    EXPECT_EQ(LightArrowColour(kLightHues).x, LightArrowColour(0).x)
        << "the fifth takes the first's";
}

}  // namespace
