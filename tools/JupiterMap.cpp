// The right sphere: a banded gas giant with a great red oval, in equirectangular projection
// (longitude across, north at the top).
//
// The bands are a table of colours by latitude; each pixel looks up the table at a latitude
// pushed about by noise that is stretched east-west, which makes the band edges wavy and
// streaked as on a planet whose winds blow along the parallels. The noise is sampled on the
// unit sphere, so the picture's left and right edges meet without a seam. The ovals are
// vortices: around each, the lookup point is turned about the oval's centre, most strongly
// inside it, so the bands wind around the oval.
#include <cmath>  // std::sin, std::cos, std::sqrt

#include "tools/Noise.h"
#include "tools/Pictures.h"
#include "tools/Shaping.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 512;
constexpr double kDegree = kPi / 180.0;

struct Band {
    double southEdge;  // degrees of latitude; the band reaches north to the next band's edge
    Rgb colour;
};

// From north to south.
const Band kBands[] = {
    {64.0, {0.50, 0.46, 0.44}},   // north polar region
    {58.0, {0.60, 0.52, 0.45}},   // belt
    {52.0, {0.76, 0.70, 0.62}},   // zone
    {46.0, {0.66, 0.50, 0.38}},   // belt
    {40.0, {0.88, 0.82, 0.71}},   // zone
    {33.0, {0.70, 0.50, 0.35}},   // north north temperate belt
    {27.0, {0.92, 0.86, 0.74}},   // north temperate zone
    {20.0, {0.62, 0.42, 0.29}},   // north temperate belt
    {17.0, {0.86, 0.78, 0.64}},   // north tropical zone
    {7.0, {0.56, 0.32, 0.19}},    // north equatorial belt
    {-7.0, {0.94, 0.86, 0.68}},   // equatorial zone
    {-19.0, {0.64, 0.39, 0.24}},  // south equatorial belt
    {-27.0, {0.95, 0.90, 0.78}},  // south tropical zone
    {-34.0, {0.68, 0.49, 0.35}},  // south temperate belt
    {-40.0, {0.89, 0.83, 0.72}},  // south temperate zone
    {-46.0, {0.68, 0.54, 0.42}},  // south south temperate belt
    {-52.0, {0.80, 0.74, 0.65}},  // zone
    {-59.0, {0.61, 0.53, 0.46}},  // belt
    {-90.0, {0.50, 0.47, 0.45}},  // south polar region
};
constexpr int kBandCount = sizeof(kBands) / sizeof(kBands[0]);

struct Oval {
    double longitude, latitude;    // centre, radians
    double halfWidth, halfHeight;  // radians of longitude and latitude
    double spin;                   // radians the bands turn at the centre
    Rgb core, collar;
};

const Oval kOvals[] = {
    // The great red spot, on the southern edge of the south equatorial belt.
    {4.0,
     -22.0 * kDegree,
     14.0 * kDegree,
     6.5 * kDegree,
     3.0,
     {0.78, 0.36, 0.22},
     {0.96, 0.90, 0.80}},
    // White ovals in the south temperate belt.
    {1.2,
     -33.5 * kDegree,
     3.2 * kDegree,
     2.2 * kDegree,
     2.5,
     {0.95, 0.93, 0.88},
     {0.60, 0.45, 0.34}},
    {2.0,
     -34.0 * kDegree,
     2.6 * kDegree,
     1.9 * kDegree,
     2.5,
     {0.95, 0.93, 0.88},
     {0.60, 0.45, 0.34}},
    {5.6,
     -40.5 * kDegree,
     2.4 * kDegree,
     1.7 * kDegree,
     -2.5,
     {0.93, 0.91, 0.86},
     {0.66, 0.54, 0.43}},
};

Rgb BandColour(double latitudeDegrees) {
    Rgb colour = kBands[0].colour;
    for (int i = 1; i < kBandCount; ++i) {
        double edge = kBands[i - 1].southEdge;
        colour = Mix(colour, kBands[i].colour, SmoothStep(edge + 0.8, edge - 0.8, latitudeDegrees));
    }
    return colour;
}

class JupiterPainter {
  public:
    Rgb operator()(double px, double py) const {
        double longitude = kTwoPi * px / kWidth;
        double latitude = kPi * (0.5 - py / kHeight);

        // The ovals: turn the lookup point about each centre and remember how deep inside
        // an oval the point lies.
        Rgb tint;
        double tintWeight = 0.0;
        for (const Oval& oval : kOvals) {
            double du = WrappedDifference(longitude, oval.longitude, kTwoPi) / oval.halfWidth;
            double dv = (latitude - oval.latitude) / oval.halfHeight;
            double q2 = du * du + dv * dv;
            if (q2 > 16.0) {
                continue;
            }
            double turn = oval.spin / (1.0 + q2 * q2 * 0.6);
            double c = std::cos(turn), s = std::sin(turn);
            longitude = oval.longitude + (c * du - s * dv) * oval.halfWidth;
            latitude = oval.latitude + (s * du + c * dv) * oval.halfHeight;
            double q = std::sqrt(q2);
            double swirl = Fract(q * 2.2 + 0.15 * streaks_.Gradient(du * 2.0, dv * 2.0, 3.0));
            Rgb core = oval.core * (0.9 + 0.12 * swirl);
            double inCore = SmoothStep(0.95, 0.8, q);
            double inCollar = SmoothStep(1.3, 1.1, q) * (1.0 - inCore);
            tint = Mix(oval.collar, core, inCore / (inCore + inCollar + 1e-9));
            tintWeight = Clamp01(inCore + 0.8 * inCollar);
        }

        double ring = std::cos(latitude);
        double x = -ring * std::sin(longitude), y = std::sin(latitude);
        double z = -ring * std::cos(longitude);

        // Wavy, turbulent band edges: a large east-west stretched warp, and a finer one
        // warped by the first, which curls the edges.
        double w1 = turbulence_.Fractal(x * 2.0, y * 9.0, z * 2.0, 4);
        double w2 = curls_.Fractal(x * 5.0 + 2.0 * w1, y * 24.0, z * 5.0 + 2.0 * w1, 3);
        double shifted = latitude / kDegree + 6.0 * w1 + 3.0 * w2;
        Rgb colour = BandColour(shifted);

        // Streaks along the parallels.
        double streak = streaks_.Fractal(x * 6.0 + w1, y * 60.0, z * 6.0 + w2, 3);
        colour = colour * (0.93 + 0.16 * streak);
        return Mix(colour, tint, tintWeight);
    }

  private:
    Noise turbulence_{51};
    Noise curls_{52};
    Noise streaks_{53};
};

}  // namespace

RgbCanvas PaintJupiter() {
    RgbCanvas canvas(kWidth, kHeight);
    canvas.Paint(1, JupiterPainter());
    return canvas;
}
