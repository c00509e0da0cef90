// Component-wise arithmetic of Vector3 (LinearR4.h), for the code that evaluates the lighting
// and places the probe on the CPU: sums, differences, scaling, the component-wise product of
// two colours, the dot and the cross product (right-handed).
#pragma once

#include "math/LinearR4.h"

inline Vector3 Add(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 Sub(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 Scale(double s, const Vector3& a) {
    return {s * a.x, s * a.y, s * a.z};
}
inline Vector3 Times(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline double Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
