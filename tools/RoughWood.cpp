// The side of the cylinder: rough, sawn wood with its grain along the cylinder's axis,
// growth rings and a few knots.
//
// The picture wraps once around the cylinder (s = 0 and s = 1 meet at the seam) and runs
// along its axis in t. Each pixel is painted from its point on the unit cylinder, so the
// grain joins up across the seam by construction. The tree's own pith runs slightly off and
// askew from the cylinder's axis, as if the cylinder had been turned from a log off-centre:
// the surface then cuts through the growth rings, which show as the long flames and stripes
// of sawn wood.
#include <cmath>  // std::sin, std::cos, std::sqrt, std::fabs

#include "tools/Noise.h"
#include "tools/Pictures.h"
#include "tools/Shaping.h"

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 256;
constexpr double kRingsPerUnit = 11.0;

const Rgb kEarlywood(0.74, 0.55, 0.34);
const Rgb kLatewood(0.46, 0.29, 0.15);
const Rgb kKnotDark(0.26, 0.14, 0.07);
const Rgb kCrack(0.16, 0.09, 0.05);

struct Knot {
    double angle;   // around the cylinder, radians
    double y;       // along the axis, -1 to 1
    double radius;  // across the grain, in surface units
};

const Knot kKnots[] = {
    {0.9, 0.35, 0.11}, {2.6, -0.45, 0.075}, {4.1, 0.6, 0.13}, {5.5, -0.25, 0.09}};

class RoughWoodPainter {
  public:
    Rgb operator()(double px, double py) const {
        double angle = kTwoPi * px / kWidth;
        double y = 1.0 - 2.0 * py / kHeight;

        // How strongly each knot bends the grain here, and the knot the point lies in.
        double bend = 0.0, swirl = 0.0, knotCore = 2.0, knotRing = 0.0;
        for (const Knot& knot : kKnots) {
            double du = WrappedDifference(angle, knot.angle, kTwoPi) / knot.radius;
            double dv = (y - knot.y) / (1.7 * knot.radius);
            double q2 = du * du + dv * dv;
            double influence = 1.0 / (1.0 + 0.35 * q2);
            bend += knot.radius * 2.2 * influence;
            swirl += 0.8 * knot.radius * du * influence;
            double q = std::sqrt(q2);
            if (q < knotCore) {
                knotCore = q;
                knotRing = Fract(q * 3.5 + 0.3 * warp_.Gradient(du, dv, 7.0));
            }
        }

        // The point on the cylinder, pushed around each knot as the grain is.
        double bentAngle = angle - swirl;
        double x = -std::sin(bentAngle), z = -std::cos(bentAngle);
        double px0 = 0.38 + 0.07 * y, pz0 = 0.22 - 0.05 * y;  // the pith at this height
        double dx = x - px0, dz = z - pz0;
        double distance = std::sqrt(dx * dx + dz * dz) + bend;
        distance += 0.05 * warp_.Fractal(x * 1.5, y * 0.6, z * 1.5, 3);

        double ring = Fract(distance * kRingsPerUnit);
        // Light earlywood, darkening through the year to a narrow dark latewood band.
        double late = SmoothStep(0.55, 0.93, ring) * (1.0 - SmoothStep(0.95, 1.0, ring));
        Rgb wood = Mix(kEarlywood, kLatewood, late * late);

        // Fine fibres: noise stretched along the axis, and the sawn surface's roughness.
        double fibre = fibres_.Fractal(x * 30.0, y * 1.2, z * 30.0, 3);
        double rough = rough_.Fractal(x * 60.0, y * 20.0, z * 60.0, 2);
        wood = wood * (0.9 + 0.35 * fibre + 0.14 * rough);
        wood = wood * (0.92 + 0.1 * tone_.Fractal(x * 2.0, y * 0.8, z * 2.0, 2));

        // Checks: thin dark splits along the grain.
        double split = std::fabs(cracks_.Fractal(x * 7.0, y * 0.45, z * 7.0, 2));
        double splitStrength = SmoothStep(0.0, 0.2, cracks_.Gradient(x * 2.0, y, z * 2.0 + 9.0));
        wood = Mix(wood, kCrack, splitStrength * SmoothStep(0.012, 0.004, split));

        // The knots: dark cores with rings of their own and a darker rim.
        if (knotCore < 1.0) {
            double ringShade = 0.75 + 0.25 * SmoothStep(0.2, 0.8, knotRing);
            Rgb core = Mix(kKnotDark, kLatewood, 0.6 * (1.0 - knotCore)) * ringShade;
            wood = Mix(core, kKnotDark, SmoothStep(0.75, 1.0, knotCore));
        } else if (knotCore < 1.25) {
            wood = Mix(kKnotDark, wood, SmoothStep(1.0, 1.25, knotCore));
        }
        return wood;
    }

  private:
    Noise warp_{31};
    Noise fibres_{32};
    Noise rough_{33};
    Noise tone_{34};
    Noise cracks_{35};
};

}  // namespace

RgbCanvas PaintRoughWood() {
    RgbCanvas canvas(kWidth, kHeight);
    canvas.Paint(2, RoughWoodPainter());
    return canvas;
}
