// Scalar helpers shared by the pictures: clamping, smooth steps, wrapping and an arctangent.
//
// Everything here uses only +, -, *, / and sqrt, which IEEE arithmetic rounds the same way on
// every machine, so the pictures come out byte for byte identical whatever the maths library.
#pragma once

#include <cmath>  // std::floor, std::sqrt, std::fabs

#include "common/MathConstants.h"  // kPi, kTwoPi

inline double Clamp(double x, double lo, double hi) {
    return x < lo ? lo : (x > hi ? hi : x);
}
inline double Clamp01(double x) {
    return Clamp(x, 0.0, 1.0);
}

// 0 below edge0, 1 above edge1, a cubic ramp between (edge0 > edge1 gives the falling ramp).
inline double SmoothStep(double edge0, double edge1, double x) {
    double t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

inline double Fract(double x) {
    return x - std::floor(x);
}

// Distance between two positions on a circle of the given period, in [0, period / 2].
inline double WrappedDistance(double a, double b, double period) {
    double d = Fract((a - b) / period) * period;
    return d > 0.5 * period ? period - d : d;
}

// Signed difference a - b wrapped into [-period / 2, period / 2).
inline double WrappedDifference(double a, double b, double period) {
    return (Fract((a - b) / period + 0.5) - 0.5) * period;
}

// atan2(y, x) in (-pi, pi], good to about 1e-5 rad: plenty for drawing, and free of the maths
// library. Reduces to |ratio| <= 1, then an odd polynomial for atan on [-1, 1].
inline double Atan2(double y, double x) {
    double ax = std::fabs(x), ay = std::fabs(y);
    if (ax == 0.0 && ay == 0.0) {
        return 0.0;
    }
    double a = (ax > ay ? ay / ax : ax / ay);
    double s = a * a;
    double r = ((-0.0464964749 * s + 0.15931422) * s - 0.327622764) * s * a + a;
    if (ay > ax) {
        r = 0.5 * kPi - r;
    }
    if (x < 0.0) {
        r = kPi - r;
    }
    return y < 0.0 ? -r : r;
}
