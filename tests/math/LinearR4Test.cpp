// Vector3 and Matrix4: exact entries for the documented cases, GLM as the oracle for chains.
#include "math/LinearR4.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/MathConstants.h"

namespace {

// Tests Vector3 and Matrix4 in three ways: exact results for small inputs worked by hand, chains
// of operations run in parallel on a GLM matrix, and bit-for-bit comparison with formulas whose
// order of operations is spelled out. Matrices are stored by columns, with row r of column c at
// m[4*c + r], and the Post operations multiply on the right, so the operation applied last acts on
// a point first. Helper functions build the inputs and the reference results. Death tests at the
// end cover the assertions on affine matrices and on the rotation axis.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// SetTranslation writes all 16 entries, so a zero offset gives the identity whatever a new Matrix4
// holds.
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
    // Storage is by columns, so indices 3, 7, 11 and 15 form the bottom row.
    a.m[3] = a.m[7] = a.m[11] = 0.0;
    // With 2 here, a missing division by m[15] shows in the result, while halving stays exact in
    // binary.
    a.m[15] = 2.0;
    return a;
}

// Compares exactly, without tolerance, so callers must expect values that the arithmetic reaches
// without a rounding difference.
void ExpectVector(const Vector3& v, double x, double y, double z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

}  // namespace

TEST(Vector3, NormalizeScalesToUnitLength) {
    // 9 + 16 + 144 = 169, so the length is exactly 13. The quotients are still rounded, and
    // EXPECT_DOUBLE_EQ allows for a reciprocal that was rounded before the multiplication.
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
    // Filling with 99 first exposes any entry that CopyToFloats leaves unwritten.
    std::fill(out, out + 16, 99.0f);
    // The call returns the pointer it was given, so it can stand directly as an argument of
    // another call.
    EXPECT_EQ(view.CopyToFloats(out), out);
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -30, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(out[i], expected[i]) << "entry " << i;
    }
}

TEST(Matrix4, SetTranslationOverwritesEveryEntry) {
    // Starting from other contents tells overwriting apart from composing: a translation
    // multiplied onto this matrix would make m[12] 1*4 + 5*5 + 9*6 + 13 = 96 instead of 4.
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
    // 2n / (r - l) = 40 / 16, and 1/16 is exact in binary, so this entry can be compared exactly.
    // The divisors 12 and 18 have no exact reciprocal, hence the tolerance on the next three.
    EXPECT_EQ(projection.m[0], 2.5);
    EXPECT_DOUBLE_EQ(projection.m[5], 40.0 / 12.0);
    EXPECT_DOUBLE_EQ(projection.m[10], -58.0 / 18.0);
    EXPECT_DOUBLE_EQ(projection.m[14], -1520.0 / 18.0);
    EXPECT_EQ(projection.m[11], -1.0);
    // Entries 8 and 9 are among the zeros only because this frustum is symmetric: r + l and t + b
    // are both 0.
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) {
        EXPECT_EQ(projection.m[i], 0.0) << "entry " << i;
    }
}

TEST(Matrix4, AsymmetricFrustumShiftsTheThirdColumn) {
    Matrix4 projection;
    // The differences 4, 8 and -4 are powers of two, so their reciprocals are exact and the
    // entries can be compared without tolerance.
    projection.SetFrustum(-1.0, 3.0, -2.0, 6.0, 1.0, 5.0);
    EXPECT_EQ(projection.m[8], 0.5);    // (r + l) / (r - l) = 2 / 4
    EXPECT_EQ(projection.m[9], 0.5);    // (t + b) / (t - b) = 4 / 8
    EXPECT_EQ(projection.m[10], -1.5);  // (f + n) / (n - f) = 6 / -4
    EXPECT_EQ(projection.m[14], -2.5);  // 2nf / (n - f) = 10 / -4
}

TEST(Matrix4, QuarterTurnAboutZTurnsXIntoY) {
    Matrix4 a = Identity();
    a.PostRotate(kPi / 2.0, Vector3(0.0, 0.0, 1.0));
    // kPi / 2 is a rounded double, so its cosine is not 0. Taking c from the same function makes
    // an exact comparison possible.
    const double c = std::cos(kPi / 2.0);  // tiny and positive, not 0
    ASSERT_GT(c, 0.0);
    // Column 0 is the image of the x axis, (c, 1, 0), and column 1 that of the y axis, (-1, c, 0).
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
    // The length 2 has the exact reciprocal 0.5, so normalizing gives the same unit axis to the
    // last bit and the results must be identical.
    longer.PostRotate(0.7, Vector3(0.0, 0.0, 2.0));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(longer.m[i], unit.m[i]) << "entry " << i;
    }

    Matrix4 tilted = Identity();
    Matrix4 tiltedLonger = tilted;
    tilted.PostRotate(-1.3, Vector3(3.0, -1.0, 2.0));
    // This axis is five times the other, but the lengths are irrational, so the two normalized
    // axes may differ in their last bits and a small tolerance is needed.
    tiltedLonger.PostRotate(-1.3, Vector3(15.0, -5.0, 10.0));
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(tiltedLonger.m[i], tilted.m[i], 1e-15) << "entry " << i;
    }
}

TEST(Matrix4, ScaleAfterTranslateLeavesTheTranslationUnscaled) {
    Matrix4 translateThenScale = Identity();
    translateThenScale.PostTranslate(1.0, 2.0, 3.0);
    translateThenScale.PostScale(1.0, 8.0, 1.0);
    // T*S scales column 1 by 8 and leaves the translation in column 3 as it was.
    const double expectedTs[16] = {1, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};

    Matrix4 scaleThenTranslate = Identity();
    scaleThenTranslate.PostScale(1.0, 8.0, 1.0);
    scaleThenTranslate.PostTranslate(1.0, 2.0, 3.0);
    // S*T sends the translation through the scale, so its y becomes 8 * 2 = 16.
    const double expectedSt[16] = {1, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1, 0, 1, 16, 3, 1};

    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(translateThenScale.m[i], expectedTs[i]) << "entry " << i;
        EXPECT_EQ(scaleThenTranslate.m[i], expectedSt[i]) << "entry " << i;
    }
    // The model point (0, 1, 0) is scaled first, then moved.
    Vector3 p(0.0, 1.0, 0.0);
    // y becomes 8 * 1 + 2 = 10; scaling after the move would give 8 * (1 + 2) = 24.
    translateThenScale.TransformPoint(p);
    ExpectVector(p, 1.0, 10.0, 3.0);
}

TEST(Matrix4, UniformScaleScalesTheFirstThreeColumnsOnly) {
    Matrix4 a = DistinctEntriesWithW2();
    a.PostScale(0.5);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(a.m[i], DistinctEntriesWithW2().m[i] * 0.5) << "entry " << i;
    }
    // Column 3 must stay, m[15] included. If all 16 entries were halved, the factor would cancel
    // in the division by m[15] and points would not be scaled at all.
    for (int i = 12; i < 16; ++i) {
        EXPECT_EQ(a.m[i], DistinctEntriesWithW2().m[i]) << "entry " << i;
    }
}

TEST(Matrix4, TransformPointDividesByTheLastEntry) {
    const Matrix4 a = DistinctEntriesWithW2();
    Vector3 p(1.0, -2.0, 3.0);
    // The point is changed in place, but each row needs the old coordinates. If the new x of 15.5
    // were used for row 1, y would come out as 31.5 instead of 17.
    a.TransformPoint(p);
    // x' = (1*1 + 5*-2 + 9*3 + 13) / 2, and likewise for rows 1 and 2.
    ExpectVector(p, 15.5, 17.0, 18.5);
}

TEST(Matrix4, TransformDirectionUsesTheUpperLeftBlockOnly) {
    const Matrix4 a = DistinctEntriesWithW2();
    Vector3 d(1.0, -2.0, 3.0);
    a.TransformDirection(d);
    // Row 0 gives 1*1 + 5*-2 + 9*3 = 18, row 1 gives 2 - 12 + 30 = 20 and row 2 gives 3 - 14 + 33
    // = 22.
    ExpectVector(d, 18.0, 20.0, 22.0);  // no translation, no division by m[15]

    Matrix4 translation;
    translation.SetTranslation(7.0, -8.0, 9.0);
    Vector3 unchanged(0.25, -0.5, 2.0);
    translation.TransformDirection(unchanged);
    ExpectVector(unchanged, 0.25, -0.5, 2.0);
}

// One row of the IsAffine table: the identity with a single entry replaced, and the answer
// expected for it.
struct AffineCase {
    const char* what;
    int index;  // the entry changed from the identity
    double value;
    bool affine;
};

TEST(Matrix4, IsAffineLooksAtTheBottomRowOnly) {
    // The answers are those of the comparisons m[3] == 0, m[7] == 0, m[11] == 0 and m[15] != 0.
    // NaN is unequal to 0, so it passes as m[15] but fails in the other three, and -0 counts as 0.
    // NaN in the translation is not looked at.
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
    // A projection fails on two counts: m[11] is -1 and m[15] is 0.
    projection.SetFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
    EXPECT_FALSE(projection.IsAffine());
}

TEST(Matrix4, PostMultiplyMultipliesOnTheRight) {
    Matrix4 a = DistinctEntriesWithW2();
    Matrix4 b;
    for (int i = 0; i < 16; ++i) {
        // Every entry is a multiple of 0.25, for example 2 - 2 + 1.75 = 1.75 at i = 7, so products
        // and sums are exact and the order of summation cannot matter.
        b.m[i] = (i % 5) - 2.0 + 0.25 * i;
    }
    // GLM also stores matrices by columns, so make_mat4 takes the arrays without transposing. The
    // product must be formed before PostMultiply replaces a.
    const glm::dmat4 expected = glm::make_mat4(a.m) * glm::make_mat4(b.m);
    a.PostMultiply(b);
    const double* e = glm::value_ptr(expected);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(a.m[i], e[i]) << "entry " << i;  // small integers and quarters: exact
    }
}

// ---- Compositions against GLM ----

namespace {

// One step of a chain. The array holds the arguments in the order of the matching Matrix4 call,
// and places that a kind does not need are zero from the aggregate initialization.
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
// The angle, in radians, goes into a[0] and the axis into a[1] to a[3]; the axis need not have
// unit length.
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

// Applies one step to both matrices, so they stay comparable after each call. Matrix4 changes in
// place, while GLM returns a new matrix that has to be assigned back.
void Apply(const Op& op, Matrix4& m, glm::dmat4& g) {
    const double* a = op.a;
    switch (op.kind) {
        case Op::Translate:
            m.PostTranslate(a[0], a[1], a[2]);
            g = glm::translate(g, glm::dvec3(a[0], a[1], a[2]));
            break;
        case Op::Rotate:
            m.PostRotate(a[0], Vector3(a[1], a[2], a[3]));
            // glm::rotate normalizes the axis itself, so axes of other lengths can go to both
            // sides unchanged.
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
            // This relies on GLM's default clip space, right-handed with depth from -1 to 1, which
            // has the same entries as SetFrustum.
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
        // Both sides must start from the identity, since each step multiplies onto what is already
        // there.
        Matrix4 m = Identity();
        glm::dmat4 g(1.0);
        for (const Op& op : c.ops) {
            Apply(op, m, g);
        }
        const double* e = glm::value_ptr(g);
        // The tolerance grows with the largest entry of the GLM result but never falls below
        // 1e-12. If the largest entry is 30, each entry may be off by 3e-11, because rounding
        // errors of large terms also reach small entries.
        double scale = 1.0;
        for (int i = 0; i < 16; ++i) {
            scale = std::max(scale, std::fabs(e[i]));
        }
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(m.m[i], e[i], 1e-12 * scale) << c.name << ", entry " << i;
        }
    }
}

// ---- Order of operations ----
//
// Each result is compared exactly with its formula written out in the order LinearR4 keeps:
// sums of four products left to right, column 0 term first; reciprocals formed once, then
// multiplied; rotation products as (k*u1)*u2. The inputs are such that every other order
// listed gives a different double in every entry that depends on the inputs, for one input
// or another; the test checks that too, so that the exact comparison tells the orders apart
// wherever they can differ.

namespace {

using Doubles = std::vector<double>;
using Formula = std::function<Doubles(int input)>;
// For one input, two orders can happen to round to the same double. Twelve inputs give each order
// several chances to show a difference.
constexpr int kInputs = 12;

struct OtherOrder {
    const char* name;
    Formula formula;
    std::vector<size_t> entries = {};  // the entries it computes otherwise; none: all of them
};

// One operation under test. The actual results must equal the stated formula for every input, and
// each of the other orders must be distinguishable from it.
struct OrderCase {
    const char* what;
    Formula actual;  // what LinearR4 gives
    Formula stated;  // the formula in its order
    std::vector<OtherOrder> otherOrders;
};

Doubles Entries(const Matrix4& a) {
    return Doubles(a.m, a.m + 16);
}

Doubles Components(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// Input `i`: entries with no short binary expansion and mixed signs and sizes.
Matrix4 AwkwardMatrix(int i) {
    Matrix4 a;
    for (int e = 0; e < 16; ++e) {
        // For input 0, entry 0 is -sqrt(2) and entry 5 is sqrt(7) / 2. Such values fill the whole
        // mantissa, so products are rounded and the order of summation can show.
        a.m[e] = (e % 3 == 0 ? -1.0 : 1.0) * std::sqrt(2.0 + e + 0.61 * i) / (1.0 + e % 4);
    }
    return a;
}

// The same with the bottom row (0, 0, 0, 3).
Matrix4 AwkwardAffine(int i) {
    Matrix4 a = AwkwardMatrix(i);
    a.m[3] = a.m[7] = a.m[11] = 0.0;
    // 1/3 is not exact in binary, so multiplying by the reciprocal and dividing can give different
    // doubles. With 2 here they would always agree.
    a.m[15] = 3.0;
    return a;
}

// Cube roots, with every odd entry scaled by -0.7, keep this factor unrelated to the square roots
// of AwkwardMatrix.
Matrix4 OtherAwkwardMatrix(int i) {
    Matrix4 b;
    for (int e = 0; e < 16; ++e) {
        b.m[e] = std::cbrt(3.0 + 2 * e + 0.37 * i) * (e % 2 == 0 ? 1.0 : -0.7);
    }
    return b;
}

Vector3 AwkwardVector(int i) {
    return {0.1 + 0.37 * i, -0.3 - 0.21 * i, 1.7 + 0.13 * i};
}

using Sum4 = std::function<double(double, double, double, double)>;

// The reference order. Floating-point addition is not associative: 0.1 + 0.2 + 0.3 gives
// 0.6000000000000001 from the left but 0.6 when 0.2 + 0.3 is added first.
double LeftToRight(double p0, double p1, double p2, double p3) {
    return ((p0 + p1) + p2) + p3;
}

// The product a*b, each entry summed as `sum` says.
Matrix4 Product(const Matrix4& a, const Matrix4& b, const Sum4& sum) {
    Matrix4 p;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Row r of a times column c of b. The four products are passed in the order of the
            // columns of a, so sum alone decides how they are added.
            p.m[4 * c + r] = sum(a.m[r] * b.m[4 * c], a.m[4 + r] * b.m[4 * c + 1],
                                 a.m[8 + r] * b.m[4 * c + 2], a.m[12 + r] * b.m[4 * c + 3]);
        }
    }
    return p;
}

// The rotation matrix, with `unit` making the unit axis and `product(k, u1, u2)` each k*u1*u2.
Matrix4 Rotation(double theta, const Vector3& axis,
                 const std::function<Vector3(const Vector3&)>& unit,
                 const std::function<double(double, double, double)>& product) {
    // Rotation about a unit axis by the standard formula k*u*u^T plus the cosine and sine terms,
    // with k = 1 - cos(theta).
    const double c = std::cos(theta), s = std::sin(theta), k = 1.0 - c;
    const Vector3 u = unit(axis);
    Matrix4 r;
    r.m[0] = product(k, u.x, u.x) + c;
    // The column's component comes first and the row's second: entry 4 is (k*u.y)*u.x, while entry
    // 1 is (k*u.x)*u.y. These can differ in the last bit, so swapping the arguments would break
    // the exact comparison.
    r.m[4] = product(k, u.y, u.x) - s * u.z;
    r.m[8] = product(k, u.z, u.x) + s * u.y;
    r.m[1] = product(k, u.x, u.y) + s * u.z;
    r.m[5] = product(k, u.y, u.y) + c;
    r.m[9] = product(k, u.z, u.y) - s * u.x;
    r.m[2] = product(k, u.x, u.z) - s * u.y;
    r.m[6] = product(k, u.y, u.z) + s * u.x;
    r.m[10] = product(k, u.z, u.z) + c;
    // Entries 3, 7, 11 and 12 to 14 are not assigned here, so the comparison with a rotated
    // identity needs a new Matrix4 to hold 0 there.
    r.m[15] = 1.0;
    return r;
}

// One division and three multiplications, so each component is rounded twice after the square
// root; DividedByLength rounds it only once.
Vector3 ScaledByReciprocal(const Vector3& v) {
    const double g = 1.0 / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {g * v.x, g * v.y, g * v.z};
}

Vector3 DividedByLength(const Vector3& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

// Differs from ScaledByReciprocal only in adding the squares from z to x, which can change the
// last bit of the length.
Vector3 SummedFromZ(const Vector3& v) {
    const double f = 1.0 / std::sqrt(v.z * v.z + v.y * v.y + v.x * v.x);
    return {f * v.x, f * v.y, f * v.z};
}

double KU1ThenU2(double k, double u1, double u2) {
    return (k * u1) * u2;
}

double KTimesU1U2(double k, double u1, double u2) {
    return k * (u1 * u2);
}

// Frustum of input `i`, its entries made with `over(x, d)` for x/d; with farLast false,
// m[14] is (2n)*(f/(n - f)) instead of ((2n)*f)/(n - f).
Doubles Frustum(int i, const std::function<double(double, double)>& over, bool farLast) {
    // These expressions must match the SetFrustum call in the test below literally, since a
    // differently written bound may round to another double. For every input f - n = 0.75 + 0.8 *
    // i is positive, so no divisor is 0.
    const double l = -0.1 - 0.05 * i, r = 0.45 + 0.11 * i, b = -0.1 - 0.07 * i, t = 0.45 + 0.03 * i,
                 n = 0.35 + 0.1 * i, f = 1.1 + 0.9 * i;
    Doubles m(16, 0.0);
    m[0] = over(2 * n, r - l);
    m[5] = over(2 * n, t - b);
    m[8] = over(r + l, r - l);
    m[9] = over(t + b, t - b);
    m[10] = over(f + n, n - f);
    m[11] = -1.0;
    // The first branch reads as ((2 * n) * f) over (n - f), because multiplication groups from the
    // left.
    m[14] = farLast ? over(2 * n * f, n - f) : (2 * n) * over(f, n - f);
    return m;
}

// Rounds twice, once for the reciprocal and once for the product: 49 * (1.0 / 49) gives slightly
// less than 1, while 49 / 49.0 is exactly 1.
double TimesReciprocal(double x, double d) {
    return x * (1.0 / d);
}

double Divided(double x, double d) {
    return x / d;
}

// Column 3 of a*T(v) for input `i`, each row summed as `sum` says.
Doubles Translated(int i, const Sum4& sum) {
    Matrix4 t = AwkwardAffine(i);
    const Vector3 v = AwkwardVector(i);
    for (int r = 0; r < 4; ++r) {
        // Overwriting column 3 in place does no harm, because each row reads only its own old
        // entry of that column.
        t.m[12 + r] = sum(t.m[r] * v.x, t.m[4 + r] * v.y, t.m[8 + r] * v.z, t.m[12 + r]);
    }
    return Entries(t);
}

// The image of the point of input `i`, summed as `sum` says, then scaled by 1/w or divided.
Doubles Point(int i, const Sum4& sum, bool timesReciprocal) {
    const Matrix4 a = AwkwardAffine(i);
    const Vector3 v = AwkwardVector(i);
    Doubles out(3);
    for (int r = 0; r < 3; ++r) {
        const double s = sum(a.m[r] * v.x, a.m[4 + r] * v.y, a.m[8 + r] * v.z, a.m[12 + r]);
        // The bottom row is (0, 0, 0, 3), so w is m[15] for every point and no fourth sum is
        // needed.
        out[r] = timesReciprocal ? (1.0 / a.m[15]) * s : s / a.m[15];
    }
    return out;
}

// Column 3 term first, then the others left to right.
double TermThreeFirst(double p0, double p1, double p2, double p3) {
    return ((p3 + p0) + p1) + p2;
}

// With a fourth term of 0, as for directions, this adds the three remaining products from z to x.
double FromTheLastTerm(double p0, double p1, double p2, double p3) {
    return ((p3 + p2) + p1) + p0;
}

double InPairs(double p0, double p1, double p2, double p3) {
    return (p0 + p1) + (p2 + p3);
}

}  // namespace

// Checks both that LinearR4 matches the stated formulas bit for bit and that the inputs can expose
// another order. Building with fused multiply-add or relaxed floating-point options can change
// last bits on either side and make this fail.
TEST(LinearR4, ResultsFollowTheirOrderOfOperationsToTheLastBit) {
    auto theta = [](int i) { return 0.9 + 0.23 * i; };
    auto axis = [](int i) { return Vector3(0.3 + 0.05 * i, 0.7, -0.45 - 0.1 * i); };
    // The upper-left 3x3 block. The other entries of a rotation are 0 or 1 in any order, so no
    // input could tell the orders apart there.
    const std::vector<size_t> kRotationEntries = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    // The lambdas capture by reference, so theta, axis and rotated have to stay alive as long as
    // the table that uses them; all are locals of this test.
    auto rotated = [&](int i, const std::function<Vector3(const Vector3&)>& unit,
                       const std::function<double(double, double, double)>& product) {
        return Entries(Rotation(theta(i), axis(i), unit, product));
    };
    // The direction uses the upper-left block only: the fourth term is 0.
    auto direction = [](int i, const Sum4& sum) {
        const Matrix4 a = AwkwardAffine(i);
        const Vector3 v = AwkwardVector(i);
        Doubles out(3);
        for (int r = 0; r < 3; ++r) {
            out[r] = sum(a.m[r] * v.x, a.m[4 + r] * v.y, a.m[8 + r] * v.z, 0.0);
        }
        return out;
    };
    const std::vector<OrderCase> cases = {
        {"Normalize",
         [](int i) {
             Vector3 u = AwkwardVector(i);
             u.Normalize();
             return Components(u);
         },
         [](int i) { return Components(ScaledByReciprocal(AwkwardVector(i))); },
         {{"divided by the length",
           [](int i) { return Components(DividedByLength(AwkwardVector(i))); }},
          {"summed from z", [](int i) { return Components(SummedFromZ(AwkwardVector(i))); }}}},
        {"SetFrustum",
         [](int i) {
             Matrix4 p;
             // Keep these bounds identical to those in Frustum, down to the way each expression is
             // written.
             p.SetFrustum(-0.1 - 0.05 * i, 0.45 + 0.11 * i, -0.1 - 0.07 * i, 0.45 + 0.03 * i,
                          0.35 + 0.1 * i, 1.1 + 0.9 * i);
             return Entries(p);
         },
         [](int i) { return Frustum(i, TimesReciprocal, true); },
         {{"divided by the differences", [](int i) { return Frustum(i, Divided, true); }},
          {"2n times f/(n - f)", [](int i) { return Frustum(i, TimesReciprocal, false); }, {14}}}},
        {"PostMultiply",
         [](int i) {
             Matrix4 p = AwkwardMatrix(i);
             p.PostMultiply(OtherAwkwardMatrix(i));
             return Entries(p);
         },
         [](int i) {
             return Entries(Product(AwkwardMatrix(i), OtherAwkwardMatrix(i), LeftToRight));
         },
         {{"summed from the last term",
           [](int i) {
               return Entries(Product(AwkwardMatrix(i), OtherAwkwardMatrix(i), FromTheLastTerm));
           }},
          {"summed in pairs",
           [](int i) {
               return Entries(Product(AwkwardMatrix(i), OtherAwkwardMatrix(i), InPairs));
           }}}},
        {"PostTranslate",
         [](int i) {
             Matrix4 t = AwkwardAffine(i);
             const Vector3 v = AwkwardVector(i);
             t.PostTranslate(v.x, v.y, v.z);
             return Entries(t);
         },
         [](int i) { return Translated(i, LeftToRight); },
         {{"column 3 added first",
           [](int i) { return Translated(i, TermThreeFirst); },
           {12, 13, 14}},
          {"summed from the last term",
           [](int i) { return Translated(i, FromTheLastTerm); },
           {12, 13, 14}}}},
        // On the identity, so that every entry of the rotation shows.
        {"PostRotate",
         [&](int i) {
             Matrix4 t = Identity();
             t.PostRotate(theta(i), axis(i));
             return Entries(t);
         },
         [&](int i) { return rotated(i, ScaledByReciprocal, KU1ThenU2); },
         {{"axis divided by its length",
           [&](int i) { return rotated(i, DividedByLength, KU1ThenU2); }, kRotationEntries},
          {"k times (u1 u2)", [&](int i) { return rotated(i, ScaledByReciprocal, KTimesU1U2); },
           kRotationEntries}}},
        {"TransformPoint",
         [](int i) {
             Vector3 p = AwkwardVector(i);
             // TransformPoint is const and can be called on a temporary matrix; the result is
             // written into p.
             AwkwardAffine(i).TransformPoint(p);
             return Components(p);
         },
         [](int i) { return Point(i, LeftToRight, true); },
         {{"divided by m[15]", [](int i) { return Point(i, LeftToRight, false); }},
          {"translation added first", [](int i) { return Point(i, TermThreeFirst, true); }}}},
        {"TransformDirection",
         [](int i) {
             Vector3 d = AwkwardVector(i);
             AwkwardAffine(i).TransformDirection(d);
             return Components(d);
         },
         [&](int i) { return direction(i, LeftToRight); },
         {{"summed from the last term", [&](int i) { return direction(i, FromTheLastTerm); }}}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Doubles> stated;
        for (int i = 0; i < kInputs; ++i) {
            stated.push_back(c.stated(i));
            // Comparing the vectors uses == on each double, without tolerance; 0 and -0 count as
            // equal, and a NaN would fail.
            EXPECT_EQ(c.actual(i), stated[i]) << "input " << i;
        }
        // An entry that no input changes is fixed by the operation, not by an order.
        for (const OtherOrder& other : c.otherOrders) {
            std::vector<Doubles> others;
            for (int i = 0; i < kInputs; ++i) {
                others.push_back(other.formula(i));
            }
            std::vector<size_t> entries = other.entries;
            // The condition tests other.entries, not the copy that grows in the loop. An empty
            // list is filled with all indices, and a given list such as {14} is left as it is.
            for (size_t e = 0; other.entries.empty() && e < stated[0].size(); ++e) {
                entries.push_back(e);
            }
            for (size_t e : entries) {
                // varies means that the stated entry changes with the input, told that the other
                // order gives a different double for at least one input.
                bool varies = false, told = false;
                for (int i = 0; i < kInputs; ++i) {
                    varies = varies || stated[i][e] != stated[0][e];
                    told = told || others[i][e] != stated[i][e];
                }
                // Entry 11 of a frustum is -1 for every input, so varies is false and the check
                // passes. An entry that does vary needs at least one input that separates the two
                // orders.
                EXPECT_TRUE(told || !varies)
                    << "no input tells entry " << e << " from the order " << other.name;
            }
        }
    }
}

// ---- Assertions ----

TEST(Matrix4DeathTest, TransformPointOfAProjectionFailsTheAffineCheck) {
    Matrix4 projection;
    projection.SetFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
    Vector3 p(1.0, 2.0, 3.0);
    // EXPECT_DEATH runs the call in a child process and matches its error output against the
    // pattern. The parentheses are escaped as regex characters, and the line number is left open
    // so that edits to LinearR4 do not break the test.
    EXPECT_DEATH(projection.TransformPoint(p),
                 "Assertion failed: IsAffine\\(\\), LinearR4, line [0-9]+\n");
}

TEST(Matrix4DeathTest, TransformPointWithABottomRowEntryFailsTheAffineCheck) {
    Matrix4 a = Identity();
    // m[15] is still 1 here, so this entry alone must trigger the check.
    a.m[3] = 0.5;
    Vector3 p(1.0, 2.0, 3.0);
    EXPECT_DEATH(a.TransformPoint(p), "Assertion failed: IsAffine\\(\\), LinearR4, line [0-9]+\n");
}

TEST(Matrix4DeathTest, TransformDirectionOfANonAffineMatrixFailsTheAffineCheck) {
    Matrix4 a = Identity();
    // NaN compares unequal to 0, so the check also stops a matrix whose bottom row is undefined.
    a.m[7] = kNaN;
    Vector3 d(1.0, 0.0, 0.0);
    EXPECT_DEATH(a.TransformDirection(d),
                 "Assertion failed: IsAffine\\(\\), LinearR4, line [0-9]+\n");
}

TEST(Matrix4DeathTest, RotationAboutAZeroAxisFailsTheNormCheck) {
    Matrix4 a = Identity();
    // Without the check, the reciprocal of the zero length would be infinite, and 0 times infinity
    // would fill the rotation with NaN.
    EXPECT_DEATH(a.PostRotate(1.0, Vector3(0.0, 0.0, 0.0)),
                 "Assertion failed: normSq > 0\\.0, LinearR4, line [0-9]+\n");
}
