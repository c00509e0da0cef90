// Pi, once for the whole program, in the two precisions it is used in: double for geometry,
// matrices and the camera, float where a mesh computes its angles in single precision.
#pragma once

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;  // halving and doubling are exact in binary
constexpr double kTwoPi = 2.0 * kPi;

// The floats nearest to pi and to 2*pi. The meshes' exact vertex values depend on these very
// floats, so their values are checked here, where a change would show first.
constexpr float kPiFloat = static_cast<float>(kPi);
constexpr float kTwoPiFloat = static_cast<float>(kTwoPi);
static_assert(kPiFloat == 3.1415927f && kTwoPiFloat == 6.2831855f, "pi rounds differently");
