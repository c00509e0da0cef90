// The cylinder's end caps: a bevelled green five-pointed star, top point up, on a light
// ground. 631 pixels square, so each stored row carries padding (1893 bytes -> 1896).
//
// The cap disc covers the inscribed circle of the picture, so the star stays inside it.
#include <cmath>  // std::floor, std::sin, std::cos, std::sqrt

#include "tools/Pictures.h"
#include "tools/Shaping.h"

namespace {

constexpr int kSize = 631;
constexpr double kOuterRadius = 0.45 * kSize;
// The inner corners of a regular star lie on the lines joining its points: radius ratio
// sin(18 deg) / sin(126 deg) = 0.381966.
constexpr double kInnerRadius = 0.381966 * kOuterRadius;
constexpr double kRaisedCentre = 0.35 * kOuterRadius;  // height of the bevel's apex
constexpr double kOutline = 2.5;                       // pixels of dark edge

const Rgb kGround(0.95, 0.95, 0.89);
const Rgb kGreen(0.13, 0.62, 0.22);
const Rgb kEdge(0.04, 0.26, 0.08);

struct Corner {
    double x, y;  // y up, centre of the star at the origin
};

// Corner k of the star outline, clockwise from the top point: even k are points, odd k the
// inner corners between them.
Corner StarCorner(int k) {
    double angle = k * kPi / 5.0;
    double radius = (k % 2 == 0) ? kOuterRadius : kInnerRadius;
    return {radius * std::sin(angle), radius * std::cos(angle)};
}

// The ten corners, worked out once rather than for every sample.
class StarPainter {
  public:
    StarPainter() {
        for (int k = 0; k < 10; ++k) {
            corners_[k] = StarCorner(k);
        }
    }
    Rgb operator()(double px, double py) const;

  private:
    Corner corners_[10];
};

Rgb StarPainter::operator()(double px, double py) const {
    double x = px - 0.5 * kSize, y = 0.5 * kSize - py;
    double angle = Atan2(x, y);  // 0 at the top, growing clockwise
    if (angle < 0.0) {
        angle += kTwoPi;
    }
    int k = static_cast<int>(std::floor(angle / (kPi / 5.0))) % 10;
    const Corner& a = corners_[k];
    const Corner& b = corners_[(k + 1) % 10];
    // Signed distance to the outline edge a-b, positive on the centre's side.
    double ex = b.x - a.x, ey = b.y - a.y;
    double length = std::sqrt(ex * ex + ey * ey);
    double inside = ((x - a.x) * ey - (y - a.y) * ex) / length;
    if (inside < 0.0) {
        return kGround;
    }
    // The facet (centre raised, a, b) lit from the upper left.
    // Normal: (a - apex) x (b - apex) with the apex at (0, 0, kRaisedCentre), turned upwards.
    double nx = kRaisedCentre * (b.y - a.y);
    double ny = kRaisedCentre * (a.x - b.x);
    double nz = a.x * b.y - a.y * b.x;
    if (nz < 0.0) {
        nx = -nx, ny = -ny, nz = -nz;
    }
    double n = std::sqrt(nx * nx + ny * ny + nz * nz);
    double light = (-0.5 * nx + 0.6 * ny + 0.62 * nz) / (n * 0.99719);  // |(-0.5, 0.6, 0.62)|
    Rgb face = kGreen * (0.55 + 0.55 * Clamp01(light));
    return inside < kOutline ? kEdge : face;
}

}  // namespace

RgbCanvas PaintGreenStar() {
    RgbCanvas canvas(kSize, kSize);
    canvas.Paint(4, StarPainter());
    return canvas;
}
