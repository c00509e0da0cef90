// The left sphere: an Earth-like planet with oceans, continents, polar ice and clouds, in
// equirectangular projection (longitude across, latitude up, north at the top).
//
// Each pixel is painted from its point on the unit sphere, as the sphere's texture
// coordinates place it (s around the equator from the seam, t from the south pole), so the
// left and right edges meet without a seam and nothing is stretched at the poles.
#include <cmath>  // std::sin, std::cos, std::fabs

#include "tools/Noise.h"
#include "tools/Pictures.h"
#include "tools/Shaping.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 512;
constexpr double kSeaLevel = 0.04;

const Rgb kDeepOcean(0.03, 0.10, 0.34);
const Rgb kShallowOcean(0.07, 0.27, 0.50);
const Rgb kRainforest(0.10, 0.30, 0.08);
const Rgb kGrassland(0.30, 0.44, 0.16);
const Rgb kDesert(0.78, 0.65, 0.43);
const Rgb kTundra(0.44, 0.42, 0.33);
const Rgb kMountain(0.42, 0.35, 0.27);
const Rgb kIce(0.93, 0.95, 0.98);
const Rgb kCloud(1.0, 1.0, 1.0);

class EarthPainter {
  public:
    Rgb operator()(double px, double py) const {
        double longitude = kTwoPi * px / kWidth;
        double polar = kPi * (1.0 - py / kHeight);  // 0 at the south pole
        double ringRadius = std::sin(polar);
        double x = -ringRadius * std::sin(longitude);
        double y = -std::cos(polar);
        double z = -ringRadius * std::cos(longitude);
        double latitude = std::fabs(y);  // sine of the latitude: 0 at the equator, 1 at a pole

        // Continents: fractal noise, its domain warped so the coasts wind and break up.
        double wx = 0.45 * warp_.Fractal(x * 1.1, y * 1.1, z * 1.1, 2);
        double wy = 0.45 * warp_.Fractal(x * 1.1 + 5.2, y * 1.1 + 1.3, z * 1.1, 2);
        double wz = 0.45 * warp_.Fractal(x * 1.1, y * 1.1 + 7.7, z * 1.1 + 2.9, 2);
        double height = land_.Fractal(x * 1.4 + wx, y * 1.4 + wy, z * 1.4 + wz, 8, 0.52);

        Rgb surface;
        if (height < kSeaLevel) {
            double depth = kSeaLevel - height;
            surface = Mix(kShallowOcean, kDeepOcean, SmoothStep(0.0, 0.07, depth));
        } else {
            surface = Land(x, y, z, latitude, height - kSeaLevel);
        }

        // Polar ice over land and sea beyond about 75 degrees, its edge ragged.
        if (latitude > 0.9) {
            double iceEdge = 0.965 - 0.025 * ice_.Fractal(x * 4.0, y * 4.0, z * 4.0, 4);
            surface = Mix(surface, kIce, SmoothStep(iceEdge - 0.004, iceEdge + 0.004, latitude));
        }

        // Clouds: more over the equator and the stormy mid-latitudes, fewer over the
        // subtropical deserts; swirled by warping, thinner at their edges.
        double cx = 0.7 * cloudWarp_.Fractal(x * 1.6, y * 4.0, z * 1.6, 2);
        double cz = 0.7 * cloudWarp_.Fractal(x * 1.6 + 3.3, y * 4.0, z * 1.6 + 8.1, 2);
        double cloud = clouds_.Fractal(x * 2.5 + cx, y * 7.0, z * 2.5 + cz, 6, 0.6);
        double band = 0.12 * SmoothStep(0.25, 0.0, latitude) +
                      0.10 * SmoothStep(0.55, 0.8, latitude) -
                      0.10 * SmoothStep(0.5, 0.3, latitude);
        double cover = SmoothStep(0.06, 0.34, cloud + band);
        return Mix(surface, kCloud, 0.9 * cover);
    }

  private:
    // Land colour from climate (latitude and a moisture field) and elevation.
    Rgb Land(double x, double y, double z, double latitude, double elevation) const {
        double moisture = moisture_.Fractal(x * 2.5, y * 2.5, z * 2.5, 4);
        // Deserts near the tropics (latitude about 25 degrees, sine 0.42), where it is dry.
        double dryBelt = SmoothStep(0.15, 0.35, latitude) * SmoothStep(0.62, 0.45, latitude);
        double dryness = Clamp01(dryBelt * 1.3 - moisture * 2.0 - 0.15);
        Rgb green = Mix(kRainforest, kGrassland, SmoothStep(0.1, 0.5, latitude + 0.3 * moisture));
        Rgb land = Mix(green, kDesert, SmoothStep(0.2, 0.6, dryness));
        land = Mix(land, kTundra, SmoothStep(0.72, 0.86, latitude));
        land = Mix(land, kMountain, SmoothStep(0.10, 0.22, elevation));
        land = Mix(land, kIce, SmoothStep(0.24, 0.30, elevation));  // snow on the peaks
        return land * (0.9 + 0.2 * detail_.Gradient(x * 24.0, y * 24.0, z * 24.0));
    }

    Noise land_{41};
    Noise warp_{42};
    Noise moisture_{43};
    Noise ice_{44};
    Noise clouds_{45};
    Noise cloudWarp_{46};
    Noise detail_{47};
};

}  // namespace

RgbCanvas PaintEarthClouds() {
    RgbCanvas canvas(kWidth, kHeight);
    canvas.Paint(1, EarthPainter());
    return canvas;
}
