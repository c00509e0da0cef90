// Vectors and 4x4 matrices in double precision for the camera, the lights and the drawing.
//
// Conventions, for every operation below:
//  - Matrix4 is stored by columns: the entry of row r and column c is m[4*c + r]. So
//    m[12], m[13], m[14] hold the translation of an affine map and (m[3], m[7], m[11], m[15])
//    is the bottom row. That is the order glUniformMatrix4fv takes with transpose GL_FALSE.
//  - Vectors are columns; a matrix M maps a point p to M*p.
//  - Post... operations multiply on the right, M <- M*X, so a sequence of Post... calls acts on
//    a vertex in the reverse order of the calls (the last call is applied first).
//  - Angles are in radians; rotations are right-handed (counter-clockwise seen from the tip
//    of the axis).
//  - Single precision appears only in CopyToFloats, at the boundary to OpenGL.
#pragma once

class Vector3 {
  public:
    double x = 0.0, y = 0.0, z = 0.0;

    Vector3() = default;
    Vector3(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    // Scales to unit length in place. A zero vector gives non-finite components.
    void Normalize();
    // Writes (float)x, (float)y, (float)z.
    void CopyToFloats(float out[3]) const;
};

class Matrix4 {
  public:
    double m[16] = {};  // all zero until set

    void SetTranslation(double x, double y, double z);
    // The classic OpenGL perspective frustum; near and far are positive distances along -z.
    void SetFrustum(double left, double right, double bottom, double top, double nearDist,
                    double farDist);

    // M <- M*B. B must be another object than M.
    void PostMultiply(const Matrix4& B);
    void PostTranslate(double x, double y, double z);
    // M <- M*R(theta, axis); the axis need not be unit length but must not be zero.
    void PostRotate(double theta, const Vector3& axis);
    void PostScale(double s);
    void PostScale(double sx, double sy, double sz);

    // True when the bottom row is (0, 0, 0, w) with w non-zero.
    bool IsAffine() const;
    // v <- image of the point v (divided by m[15]). Requires IsAffine().
    void TransformPoint(Vector3& v) const;
    // v <- image of the direction v: the upper-left 3x3 block only. Requires IsAffine().
    void TransformDirection(Vector3& v) const;

    // Writes the sixteen entries as floats in storage (column) order and returns out.
    float* CopyToFloats(float out[16]) const;
};
