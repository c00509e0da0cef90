// Vector and matrix operations. Sums of four products are evaluated left to right, column 0
// term first, so results are reproducible to the last bit.
#include "math/LinearR4.h"

#include <cmath>

#include "common/Assert.h"

void Vector3::Normalize() {
    const double f = 1.0 / std::sqrt(x * x + y * y + z * z);
    x *= f;
    y *= f;
    z *= f;
}

void Vector3::CopyToFloats(float out[3]) const {
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
    out[2] = static_cast<float>(z);
}

void Matrix4::SetTranslation(double x, double y, double z) {
    for (double& entry : m) {
        entry = 0.0;
    }
    m[0] = m[5] = m[10] = m[15] = 1.0;
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void Matrix4::SetFrustum(double left, double right, double bottom, double top, double nearDist,
                         double farDist) {
    const double rl = 1.0 / (right - left);
    const double tb = 1.0 / (top - bottom);
    const double nf = 1.0 / (nearDist - farDist);
    for (double& entry : m) {
        entry = 0.0;
    }
    m[0] = (2.0 * nearDist) * rl;
    m[5] = (2.0 * nearDist) * tb;
    m[8] = (right + left) * rl;
    m[9] = (top + bottom) * tb;
    // With near 1 and far 3, nf is -0.5, m[10] is -2 and m[14] is -3. A point at z = -1 gets clip
    // z -1 and w 1, one at z = -3 gets 3 and 3, so depth runs from -1 to 1 after the division by
    // w.
    m[10] = (farDist + nearDist) * nf;
    // Makes w equal to -z; the resulting matrix fails IsAffine, so TransformPoint does not accept
    // it.
    m[11] = -1.0;
    m[14] = ((2.0 * nearDist) * farDist) * nf;
}

void Matrix4::PostMultiply(const Matrix4& B) {
    // Row by row: the four new entries of row r depend only on the old row r, which is
    // read into locals first, so the update is safe in place.
    for (int r = 0; r < 4; ++r) {
        const double a0 = m[r], a1 = m[4 + r], a2 = m[8 + r], a3 = m[12 + r];
        for (int c = 0; c < 4; ++c) {
            // B is read while m is being written: were B this same object, row 0 would already be
            // overwritten when row 1 needs it.
            const double* column = B.m + 4 * c;
            m[4 * c + r] = a0 * column[0] + a1 * column[1] + a2 * column[2] + a3 * column[3];
        }
    }
}

void Matrix4::PostTranslate(double x, double y, double z) {
    for (int r = 0; r < 4; ++r) {
        // The first three columns of a translation are those of the identity, so column 3 alone
        // changes.
        m[12 + r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
    }
}

void Matrix4::PostRotate(double theta, const Vector3& axis) {
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double normSq = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
    PH_ASSERT("LinearR4", normSq > 0.0);
    const double g = 1.0 / std::sqrt(normSq);
    const double ux = g * axis.x, uy = g * axis.y, uz = g * axis.z;
    // The entries below are c*I + (1 - c)*u*u^T plus s times the cross-product matrix of the unit
    // axis u. A quarter turn about z has c = 0 and s = 1, so m[1] = 1 and m[4] = -1: the x axis
    // turns onto the y axis.
    const double k = 1.0 - c;

    Matrix4 R;
    // R(row, col) is stored at R.m[4*col + row]; rows 0..2 as written in the formula.
    R.m[0] = k * ux * ux + c;
    R.m[1] = k * ux * uy + s * uz;
    R.m[2] = k * ux * uz - s * uy;
    R.m[4] = k * uy * ux - s * uz;
    R.m[5] = k * uy * uy + c;
    R.m[6] = k * uy * uz + s * ux;
    R.m[8] = k * uz * ux + s * uy;
    R.m[9] = k * uz * uy - s * ux;
    R.m[10] = k * uz * uz + c;
    R.m[15] = 1.0;
    PostMultiply(R);
}

void Matrix4::PostScale(double s) {
    PostScale(s, s, s);
}

void Matrix4::PostScale(double sx, double sy, double sz) {
    for (int r = 0; r < 4; ++r) {
        m[r] *= sx;
        m[4 + r] *= sy;
        m[8 + r] *= sz;
    }
}

bool Matrix4::IsAffine() const {
    // The comparison is exact, so a bottom row off by rounding counts as not affine. m[15] must be
    // non-zero because TransformPoint divides by it.
    return m[3] == 0.0 && m[7] == 0.0 && m[11] == 0.0 && m[15] != 0.0;
}

void Matrix4::TransformPoint(Vector3& v) const {
    PH_ASSERT("LinearR4", IsAffine());
    const double w = 1.0 / m[15];
    // The copy is needed because v.x is overwritten before the y and z rows read it.
    const Vector3 p = v;
    v.x = w * (m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]);
    v.y = w * (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]);
    v.z = w * (m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// Translation and m[15] play no part, and the length is not restored: a matrix scaled by 2 doubles
// the direction.
void Matrix4::TransformDirection(Vector3& v) const {
    PH_ASSERT("LinearR4", IsAffine());
    const Vector3 d = v;
    v.x = m[0] * d.x + m[4] * d.y + m[8] * d.z;
    v.y = m[1] * d.x + m[5] * d.y + m[9] * d.z;
    v.z = m[2] * d.x + m[6] * d.y + m[10] * d.z;
}

float* Matrix4::CopyToFloats(float out[16]) const {
    for (int i = 0; i < 16; ++i) {
        out[i] = static_cast<float>(m[i]);
    }
    return out;
}
