// Gradient noise in three dimensions with a fixed seed, and its fractal sums.
//
// The lattice gradients come from an integer hash of the cell corner and the seed, so the
// noise is the same on every run and machine. Values lie in about [-1, 1] and are 0 at every
// lattice point. A period of n along an axis makes the noise repeat every n units along it
// (0 means no repetition): a picture sampled over whole periods tiles without a seam.
#pragma once

#include <cstdint>

struct NoisePeriod {
    int x = 0, y = 0, z = 0;
};

class Noise {
  public:
    explicit Noise(std::uint32_t seed) : seed_(seed) {}

    // One octave of gradient noise at (x, y, z).
    double Gradient(double x, double y, double z, NoisePeriod period = {}) const;

    // Sum of `octaves` octaves; each has twice the frequency (and period) and `gain` times the
    // amplitude of the one before, and its own seed. Divided by the sum of the amplitudes, so
    // the result stays in about [-1, 1].
    double Fractal(double x, double y, double z, int octaves, double gain = 0.5,
                   NoisePeriod period = {}) const;

    // Like Fractal, but of |noise|: creases where the noise crosses zero, in about [0, 1].
    double Turbulence(double x, double y, double z, int octaves, double gain = 0.5,
                      NoisePeriod period = {}) const;

  private:
    static double GradientWithSeed(std::uint32_t seed, double x, double y, double z,
                                   NoisePeriod period);
    std::uint32_t seed_;
};
