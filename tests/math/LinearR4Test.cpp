// Vector3 and Matrix4: exact entries for the documented cases, GLM as the oracle for chains.
#include "math/LinearR4.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

Matrix4 Identity() {
    Matrix4 identity;
    identity.SetTranslation(0.0, 0.0, 0.0);
    return identity;
}

// A matrix with an affine bottom row (0, 0, 0, 2) and all other entries distinct, so that
// mixing up rows and columns changes every result.
Matrix4 DistinctEntriesWithW2() {
    Matrix4 a;
    for (int i = 0; i < 16; ++i) {
        a.m[i] = i + 1.0;
    }
    a.m[3] = a.m[7] = a.m[11] = 0.0;
    a.m[15] = 2.0;
    return a;
}

void ExpectVector(const Vector3& v, double x, double y, double z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

}  // namespace

TEST(Vector3, NormalizeScalesToUnitLength) {
    Vector3 v(3.0, -4.0, 12.0);
    v.Normalize();
    EXPECT_DOUBLE_EQ(v.x, 3.0 / 13.0);
    EXPECT_DOUBLE_EQ(v.y, -4.0 / 13.0);
    EXPECT_DOUBLE_EQ(v.z, 12.0 / 13.0);
}

TEST(Vector3, CopyToFloatsWritesXYZRoundedToFloat) {
    const Vector3 v(0.1, -2.5, 1.0 / 3.0);
    float out[3] = {};
    v.CopyToFloats(out);
    EXPECT_EQ(out[0], 0.1f);
    EXPECT_EQ(out[1], -2.5f);
    EXPECT_EQ(out[2], 1.0f / 3.0f);
}

TEST(Matrix4, TranslationCopiesToFloatsInColumnOrder) {
    Matrix4 view;
    view.SetTranslation(0.0, 0.0, -30.0);
    float out[16];
    std::fill(out, out + 16, 99.0f);
    EXPECT_EQ(view.CopyToFloats(out), out);
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -30, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(out[i], expected[i]) << "entry " << i;
    }
}

TEST(Matrix4, SetTranslationOverwritesEveryEntry) {
    Matrix4 a = DistinctEntriesWithW2();
    a.SetTranslation(4.0, 5.0, 6.0);
    const double expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(a.m[i], expected[i]) << "entry " << i;
    }
}

TEST(Matrix4, FrustumHasTheClassicPerspectiveEntries) {
    Matrix4 projection = DistinctEntriesWithW2();  // every entry must be overwritten
    projection.SetFrustum(-8.0, 8.0, -6.0, 6.0, 20.0, 38.0);
    EXPECT_EQ(projection.m[0], 2.5);
    EXPECT_DOUBLE_EQ(projection.m[5], 40.0 / 12.0);
    EXPECT_DOUBLE_EQ(projection.m[10], -58.0 / 18.0);
    EXPECT_DOUBLE_EQ(projection.m[14], -1520.0 / 18.0);
    EXPECT_EQ(projection.m[11], -1.0);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) {
        EXPECT_EQ(projection.m[i], 0.0) << "entry " << i;
    }
}

TEST(Matrix4, AsymmetricFrustumShiftsTheThirdColumn) {
    Matrix4 projection;
    projection.SetFrustum(-1.0, 3.0, -2.0, 6.0, 1.0, 5.0);
    EXPECT_EQ(projection.m[8], 0.5);    // (r + l) / (r - l) = 2 / 4
    EXPECT_EQ(projection.m[9], 0.5);    // (t + b) / (t - b) = 4 / 8
    EXPECT_EQ(projection.m[10], -1.5);  // (f + n) / (n - f) = 6 / -4
    EXPECT_EQ(projection.m[14], -2.5);  // 2nf / (n - f) = 10 / -4
}

TEST(Matrix4, QuarterTurnAboutZTurnsXIntoY) {
    Matrix4 a = Identity();
    a.PostRotate(kPi / 2.0, Vector3(0.0, 0.0, 1.0));
    const double c = std::cos(kPi / 2.0);  // tiny and positive, not 0
    ASSERT_GT(c, 0.0);
    const double expected[16] = {c, 1, 0, 0, -1, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(a.m[i], expected[i]) << "entry " << i;
    }
    Vector3 p(1.0, 0.0, 0.0);
    a.TransformPoint(p);
    ExpectVector(p, c, 1.0, 0.0);
}

TEST(Matrix4, RotationAxisNeedNotBeUnitLength) {
    Matrix4 unit = DistinctEntriesWithW2();
    Matrix4 longer = unit;
    unit.PostRotate(0.7, Vector3(0.0, 0.0, 1.0));
    longer.PostRotate(0.7, Vector3(0.0, 0.0, 2.0));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(longer.m[i], unit.m[i]) << "entry " << i;
    }

    Matrix4 tilted = Identity();
    Matrix4 tiltedLonger = tilted;
    tilted.PostRotate(-1.3, Vector3(3.0, -1.0, 2.0));
    tiltedLonger.PostRotate(-1.3, Vector3(15.0, -5.0, 10.0));
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(tiltedLonger.m[i], tilted.m[i], 1e-15) << "entry " << i;
    }
}

TEST(Matrix4, ScaleAfterTranslateLeavesTheTranslationUnscaled) {
    Matrix4 translateThenScale = Identity();
    translateThenScale.PostTranslate(1.0, 2.0, 3.0);
    translateThenScale.PostScale(1.0, 8.0, 1.0);
    const double expectedTs[16] = {1, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};

    Matrix4 scaleThenTranslate = Identity();
    scaleThenTranslate.PostScale(1.0, 8.0, 1.0);
    scaleThenTranslate.PostTranslate(1.0, 2.0, 3.0);
    const double expectedSt[16] = {1, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1, 0, 1, 16, 3, 1};

    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(translateThenScale.m[i], expectedTs[i]) << "entry " << i;
        EXPECT_EQ(scaleThenTranslate.m[i], expectedSt[i]) << "entry " << i;
    }
    // The model point (0, 1, 0) is scaled first, then moved.
    Vector3 p(0.0, 1.0, 0.0);
    translateThenScale.TransformPoint(p);
    ExpectVector(p, 1.0, 10.0, 3.0);
}

TEST(Matrix4, UniformScaleScalesTheFirstThreeColumnsOnly) {
    Matrix4 a = DistinctEntriesWithW2();
    a.PostScale(0.5);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(a.m[i], DistinctEntriesWithW2().m[i] * 0.5) << "entry " << i;
    }
    for (int i = 12; i < 16; ++i) {
        EXPECT_EQ(a.m[i], DistinctEntriesWithW2().m[i]) << "entry " << i;
    }
}

TEST(Matrix4, TransformPointDividesByTheLastEntry) {
    const Matrix4 a = DistinctEntriesWithW2();
    Vector3 p(1.0, -2.0, 3.0);
    a.TransformPoint(p);
    // x' = (1*1 + 5*-2 + 9*3 + 13) / 2, and likewise for rows 1 and 2.
    ExpectVector(p, 15.5, 17.0, 18.5);
}

TEST(Matrix4, TransformDirectionUsesTheUpperLeftBlockOnly) {
    const Matrix4 a = DistinctEntriesWithW2();
    Vector3 d(1.0, -2.0, 3.0);
    a.TransformDirection(d);
    ExpectVector(d, 18.0, 20.0, 22.0);  // no translation, no division by m[15]

    Matrix4 translation;
    translation.SetTranslation(7.0, -8.0, 9.0);
    Vector3 unchanged(0.25, -0.5, 2.0);
    translation.TransformDirection(unchanged);
    ExpectVector(unchanged, 0.25, -0.5, 2.0);
}

struct AffineCase {
    const char* what;
    int index;  // the entry changed from the identity
    double value;
    bool affine;
};

TEST(Matrix4, IsAffineLooksAtTheBottomRowOnly) {
    const AffineCase cases[] = {
        {"identity", 0, 1.0, true},       {"w of 2", 15, 2.0, true},
        {"NaN in w", 15, kNaN, true},     {"NaN in the translation", 12, kNaN, true},
        {"w of 0", 15, 0.0, false},       {"w of -0", 15, -0.0, false},
        {"m[3] set", 3, 1.0, false},      {"tiny m[7]", 7, 1e-300, false},
        {"m[11] of -1", 11, -1.0, false}, {"NaN in m[3]", 3, kNaN, false},
        {"NaN in m[7]", 7, kNaN, false},  {"NaN in m[11]", 11, kNaN, false},
    };
    for (const AffineCase& c : cases) {
        Matrix4 a = Identity();
        a.m[c.index] = c.value;
        EXPECT_EQ(a.IsAffine(), c.affine) << c.what;
    }
    Matrix4 projection;
    projection.SetFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
    EXPECT_FALSE(projection.IsAffine());
}

TEST(Matrix4, PostMultiplyMultipliesOnTheRight) {
    Matrix4 a = DistinctEntriesWithW2();
    Matrix4 b;
    for (int i = 0; i < 16; ++i) {
        b.m[i] = (i % 5) - 2.0 + 0.25 * i;
    }
    const glm::dmat4 expected = glm::make_mat4(a.m) * glm::make_mat4(b.m);
    a.PostMultiply(b);
    const double* e = glm::value_ptr(expected);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(a.m[i], e[i]) << "entry " << i;  // small integers and quarters: exact
    }
}

// ---- Compositions against GLM ----

namespace {

struct Op {
    enum Kind { Translate, Rotate, Scale, Scale3, Frustum } kind;
    double a[6];
};

struct CompositionCase {
    const char* name;
    std::vector<Op> ops;  // applied in order, starting from the identity
};

Op T(double x, double y, double z) {
    return {Op::Translate, {x, y, z}};
}
Op R(double theta, double x, double y, double z) {
    return {Op::Rotate, {theta, x, y, z}};
}
Op S(double s) {
    return {Op::Scale, {s}};
}
Op S3(double x, double y, double z) {
    return {Op::Scale3, {x, y, z}};
}
Op F(double l, double r, double b, double t, double n, double f) {
    return {Op::Frustum, {l, r, b, t, n, f}};
}

void Apply(const Op& op, Matrix4& m, glm::dmat4& g) {
    const double* a = op.a;
    switch (op.kind) {
        case Op::Translate:
            m.PostTranslate(a[0], a[1], a[2]);
            g = glm::translate(g, glm::dvec3(a[0], a[1], a[2]));
            break;
        case Op::Rotate:
            m.PostRotate(a[0], Vector3(a[1], a[2], a[3]));
            g = glm::rotate(g, a[0], glm::dvec3(a[1], a[2], a[3]));
            break;
        case Op::Scale:
            m.PostScale(a[0]);
            g = glm::scale(g, glm::dvec3(a[0]));
            break;
        case Op::Scale3:
            m.PostScale(a[0], a[1], a[2]);
            g = glm::scale(g, glm::dvec3(a[0], a[1], a[2]));
            break;
        case Op::Frustum: {
            // A frustum as a factor: built on its own, then multiplied in.
            Matrix4 projection;
            projection.SetFrustum(a[0], a[1], a[2], a[3], a[4], a[5]);
            m.PostMultiply(projection);
            g = g * glm::frustum(a[0], a[1], a[2], a[3], a[4], a[5]);
            break;
        }
    }
}

}  // namespace

TEST(Matrix4, CompositionsAgreeWithGlm) {
    const CompositionCase cases[] = {
        {"camera view", {T(0, 0, -30), R(0.4, 1, 0, 0), R(-1.1, 0, 1, 0), T(-1, -2, 0.5)}},
        {"projection times view",
         {F(-8, 8, -6, 6, 20, 38), T(0, 0, -30), R(0.4, 1, 0, 0), R(2.2, 0, 1, 0)}},
        {"off-centre frustum", {F(-1, 3, -2, 6, 1, 5), R(0.3, 1, 1, 1)}},
        {"object on its side",
         {T(0, 0, -30), T(3, 1.5, -2), R(kPi / 2, 1, 0, 0), S3(1.5, 0.75, 2)}},
        {"light marker", {T(0, 0, -25), R(-0.5, 0, 1, 0), T(4, 5, 6), S(0.2)}},
        {"surface of revolution", {T(0, 0, -30), T(-4, 0, 2), S3(1, 8, 1)}},
        {"tilted axes", {R(0.77, 3, -1, 2), R(-2.9, -0.2, 0.5, 0.1), R(kPi, 0, 0, 5)}},
        {"large and small angles", {R(1e-9, 0, 1, 0), R(100.0, 1, 2, 3), R(-kPi / 3, 0, 0, -1)}},
        {"mixed chain",
         {S(3), R(1.2, 1, 0, 0), T(10, -20, 30), S3(-1, 2, 0.5), R(0.1, 0, 1, 1), T(-5, 5, -5)}},
    };
    for (const CompositionCase& c : cases) {
        Matrix4 m = Identity();
        glm::dmat4 g(1.0);
        for (const Op& op : c.ops) {
            Apply(op, m, g);
        }
        const double* e = glm::value_ptr(g);
        double scale = 1.0;
        for (int i = 0; i < 16; ++i) {
            scale = std::max(scale, std::fabs(e[i]));
        }
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(m.m[i], e[i], 1e-12 * scale) << c.name << ", entry " << i;
        }
    }
}

// ---- Assertions ----

TEST(Matrix4DeathTest, TransformPointOfAProjectionFailsTheAffineCheck) {
    Matrix4 projection;
    projection.SetFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
    Vector3 p(1.0, 2.0, 3.0);
    EXPECT_DEATH(projection.TransformPoint(p),
                 "Assertion failed: IsAffine\\(\\), LinearR4, line [0-9]+\n");
}

TEST(Matrix4DeathTest, TransformPointWithABottomRowEntryFailsTheAffineCheck) {
    Matrix4 a = Identity();
    a.m[3] = 0.5;
    Vector3 p(1.0, 2.0, 3.0);
    EXPECT_DEATH(a.TransformPoint(p), "Assertion failed: IsAffine\\(\\), LinearR4, line [0-9]+\n");
}

TEST(Matrix4DeathTest, TransformDirectionOfANonAffineMatrixFailsTheAffineCheck) {
    Matrix4 a = Identity();
    a.m[7] = kNaN;
    Vector3 d(1.0, 0.0, 0.0);
    EXPECT_DEATH(a.TransformDirection(d),
                 "Assertion failed: IsAffine\\(\\), LinearR4, line [0-9]+\n");
}

TEST(Matrix4DeathTest, RotationAboutAZeroAxisFailsTheNormCheck) {
    Matrix4 a = Identity();
    EXPECT_DEATH(a.PostRotate(1.0, Vector3(0.0, 0.0, 0.0)),
                 "Assertion failed: normSq > 0\\.0, LinearR4, line [0-9]+\n");
}
