// A colour of the texture generator: red, green and blue in [0, 1] (values outside are
// clamped only when the picture is written).
#pragma once

struct Rgb {
    double r = 0.0, g = 0.0, b = 0.0;

    Rgb() = default;
    constexpr Rgb(double red, double green, double blue) : r(red), g(green), b(blue) {}
};

inline Rgb operator+(const Rgb& a, const Rgb& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator*(const Rgb& a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}
inline Rgb operator*(const Rgb& a, const Rgb& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}

// Linear blend: a at w = 0, b at w = 1.
inline Rgb Mix(const Rgb& a, const Rgb& b, double w) {
    return {a.r + (b.r - a.r) * w, a.g + (b.g - a.g) * w, a.b + (b.b - a.b) * w};
}
