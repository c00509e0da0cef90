// Gradient noise: hashed corner gradients blended with a quintic fade.
#include "tools/Noise.h"

#include <cmath>  // std::floor, std::fabs

namespace {

// Integer hash of a lattice corner: three multiplications spread the coordinates, the
// final mix (from MurmurHash3) makes every input bit affect every output bit.
std::uint32_t HashCorner(std::uint32_t seed, int ix, int iy, int iz) {
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(ix) * 0x8DA6B343u;
    h ^= static_cast<std::uint32_t>(iy) * 0xD8163841u;
    h ^= static_cast<std::uint32_t>(iz) * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// The twelve cube-edge directions, four of them repeated to make sixteen so that the top
// four bits of the hash pick one uniformly. A table lookup rather than a switch: the choice
// is random, so branches on it would mostly be mispredicted.
constexpr double kGradients[16][3] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {-1, 1, 0}, {0, 1, 1},  {0, -1, 1}};

// Dot product of the offset (x, y, z) from a corner with that corner's gradient.
double CornerGradient(std::uint32_t h, double x, double y, double z) {
    const double* g = kGradients[h >> 28];
    return g[0] * x + g[1] * y + g[2] * z;
}

// 6t^5 - 15t^4 + 10t^3: flat first and second derivatives at the cell faces, so the noise
// shows no lattice creases.
double Fade(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Wraps a lattice index into [0, period) when the axis repeats.
int WrapIndex(int i, int period) {
    if (period <= 0) {
        return i;
    }
    int m = i % period;
    return m < 0 ? m + period : m;
}

}  // namespace

double Noise::GradientWithSeed(std::uint32_t seed, double x, double y, double z,
                               NoisePeriod period) {
    double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    double dx = x - fx, dy = y - fy, dz = z - fz;
    int x0 = WrapIndex(ix, period.x), x1 = WrapIndex(ix + 1, period.x);
    int y0 = WrapIndex(iy, period.y), y1 = WrapIndex(iy + 1, period.y);
    int z0 = WrapIndex(iz, period.z), z1 = WrapIndex(iz + 1, period.z);

    double n000 = CornerGradient(HashCorner(seed, x0, y0, z0), dx, dy, dz);
    double n100 = CornerGradient(HashCorner(seed, x1, y0, z0), dx - 1, dy, dz);
    double n010 = CornerGradient(HashCorner(seed, x0, y1, z0), dx, dy - 1, dz);
    double n110 = CornerGradient(HashCorner(seed, x1, y1, z0), dx - 1, dy - 1, dz);
    double n001 = CornerGradient(HashCorner(seed, x0, y0, z1), dx, dy, dz - 1);
    double n101 = CornerGradient(HashCorner(seed, x1, y0, z1), dx - 1, dy, dz - 1);
    double n011 = CornerGradient(HashCorner(seed, x0, y1, z1), dx, dy - 1, dz - 1);
    double n111 = CornerGradient(HashCorner(seed, x1, y1, z1), dx - 1, dy - 1, dz - 1);

    double u = Fade(dx), v = Fade(dy), w = Fade(dz);
    double nx00 = Lerp(n000, n100, u), nx10 = Lerp(n010, n110, u);
    double nx01 = Lerp(n001, n101, u), nx11 = Lerp(n011, n111, u);
    return Lerp(Lerp(nx00, nx10, v), Lerp(nx01, nx11, v), w);
}

double Noise::Gradient(double x, double y, double z, NoisePeriod period) const {
    return GradientWithSeed(seed_, x, y, z, period);
}

double Noise::Fractal(double x, double y, double z, int octaves, double gain,
                      NoisePeriod period) const {
    double sum = 0.0, amplitude = 1.0, total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude *
               GradientWithSeed(seed_ + 101u * static_cast<std::uint32_t>(i), x, y, z, period);
        total += amplitude;
        amplitude *= gain;
        x *= 2.0, y *= 2.0, z *= 2.0;
        period = {period.x * 2, period.y * 2, period.z * 2};
    }
    return sum / total;
}

double Noise::Turbulence(double x, double y, double z, int octaves, double gain,
                         NoisePeriod period) const {
    double sum = 0.0, amplitude = 1.0, total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * std::fabs(GradientWithSeed(seed_ + 101u * static_cast<std::uint32_t>(i),
                                                      x, y, z, period));
        total += amplitude;
        amplitude *= gain;
        x *= 2.0, y *= 2.0, z *= 2.0;
        period = {period.x * 2, period.y * 2, period.z * 2};
    }
    return sum / total;
}
