// The surface of revolution: a round mandala with concentric rings and radial symmetry.
//
// The surface maps the image as a disc, the image centre on its axis and the inscribed
// circle on its rim, so the whole design lies inside that circle; the corners outside are a
// plain dark ground. Working from the rim inwards: a ring of flames, a blue jewel ring, five
// thin element bands, a ring of lotus petals, and a square palace with four T-shaped gates
// whose quarters take the colours of the four directions, around an eight-petalled lotus.
#include <cmath>  // std::sqrt, std::floor, std::fabs, std::cos

#include "tools/Pictures.h"
#include "tools/Shaping.h"

namespace {

constexpr int kSize = 512;

const Rgb kGround(0.05, 0.04, 0.07);
const Rgb kGold(0.92, 0.73, 0.25);
const Rgb kDarkGold(0.55, 0.38, 0.10);
const Rgb kDeepRed(0.38, 0.05, 0.04);
const Rgb kFlameRed(0.85, 0.16, 0.05);
const Rgb kFlameYellow(1.00, 0.84, 0.25);
const Rgb kNight(0.07, 0.10, 0.36);
const Rgb kPearl(0.95, 0.93, 0.86);
const Rgb kLeafGreen(0.06, 0.32, 0.16);
const Rgb kPetalPink(0.86, 0.34, 0.42);
const Rgb kPetalPale(0.99, 0.80, 0.78);
// The four directions, clockwise from the top: yellow, white, dark blue, red.
const Rgb kQuarter[4] = {
    {0.93, 0.72, 0.14}, {0.92, 0.91, 0.86}, {0.10, 0.13, 0.34}, {0.78, 0.12, 0.09}};
// The five element bands: earth, water, fire, wind, space.
const Rgb kElements[5] = {{0.95, 0.78, 0.18},
                          {0.94, 0.94, 0.90},
                          {0.82, 0.14, 0.10},
                          {0.10, 0.50, 0.26},
                          {0.16, 0.30, 0.72}};

// Position inside a repeat of n around the circle: -0.5 to 0.5, 0 at the middle of a repeat.
double Repeat(double angle, int n) {
    return Fract(angle * n / kTwoPi) - 0.5;
}

// Ring of flame tongues between radii 0.9 and 0.985.
Rgb Flames(double r, double angle) {
    double t = (r - 0.9) / 0.085;  // 0 at the inner edge, 1 at the outer
    double tongue = std::fabs(Repeat(angle + 0.04 * std::cos(angle * 9.0), 40)) * 2.0;
    double height = 1.0 - tongue * tongue;  // tallest in the middle of each repeat
    if (t > height * 0.95) {
        return kDeepRed;
    }
    return Mix(kFlameYellow, kFlameRed, SmoothStep(0.1, 0.9, t / (height + 1e-6)));
}

// Dark blue ring between 0.8 and 0.875 with a pearl in each of 36 repeats and a gold lozenge
// between neighbours.
Rgb JewelRing(double r, double angle) {
    double mid = 0.8375;
    double along = Repeat(angle, 36) * (kTwoPi * mid / 36.0);  // arc length from the centre
    double across = r - mid;
    if (along * along + across * across < 0.021 * 0.021) {
        double rim = std::sqrt(along * along + across * across) / 0.021;
        return rim > 0.75 ? kGold : kPearl * (1.0 - 0.25 * rim);
    }
    double lozengeAlong = std::fabs(Repeat(angle + kPi / 36.0, 36)) * (kTwoPi * mid / 36.0);
    if (lozengeAlong / 0.012 + std::fabs(across) / 0.026 < 1.0) {
        return kGold;
    }
    return kNight;
}

// Petals of a lotus ring between radii r0 and r1: n petals, rounded at the base and pointed
// outwards, `base` in the middle fading to pale edges.
bool LotusPetal(double r, double angle, double r0, double r1, int n, double phase, const Rgb& base,
                Rgb* out) {
    double t = (r - r0) / (r1 - r0);
    double side = std::fabs(Repeat(angle + phase, n)) * 2.0;  // 0 on the petal's midrib
    double width = 1.35 * (1.0 - t) * std::sqrt(Clamp01(t * 2.5));
    if (t < 0.0 || t > 1.0 || side > width) {
        return false;
    }
    double edge = side / (width + 1e-6);
    Rgb petal = Mix(base, kPetalPale, SmoothStep(0.45, 1.0, edge));
    if (edge > 0.88) {
        petal = kDarkGold;  // outline
    } else if (side < 0.035 && t < 0.8) {
        petal = petal * 0.8;  // midrib
    }
    *out = petal;
    return true;
}

// Which of the four quarters (0 top, 1 right, 2 bottom, 3 left) a point lies in, and the
// coordinates along and across that side of the square.
int Quarter(double x, double y, double* along, double* across) {
    if (std::fabs(y) >= std::fabs(x)) {
        *along = x;
        *across = std::fabs(y);
        return y > 0.0 ? 0 : 2;
    }
    *along = y;
    *across = std::fabs(x);
    return x > 0.0 ? 1 : 3;
}

// Bands of the square palace wall between half-widths inner and outer: gold, then the five
// element colours, then gold.
Rgb PalaceWall(double across, double inner, double outer) {
    double t = (across - inner) / (outer - inner);
    if (t < 0.12 || t > 0.88) {
        return kGold;
    }
    return kElements[static_cast<int>((t - 0.12) / 0.76 * 5.0) % 5];
}

// The inner lotus: eight petals alternating the direction colours, and a gold seed at the
// centre with a red ring.
Rgb InnerLotus(double r, double angle, Rgb floor) {
    if (r < 0.05) {
        return r < 0.032 ? kGold : kFlameRed;
    }
    double t = (r - 0.05) / 0.15;
    double side = std::fabs(Repeat(angle + kPi / 8.0, 8)) * 2.0;
    double width = std::sqrt(Clamp01(1.0 - t * t)) * 0.9;
    if (side < width) {
        int petal = static_cast<int>(std::floor(Fract((angle + kPi / 8.0) / kTwoPi) * 8.0));
        Rgb colour = (petal % 2 == 0) ? kPetalPink : kElements[3];
        double edge = side / width;
        return edge > 0.85 ? kGold : Mix(colour, kPetalPale, 0.35 * edge);
    }
    return floor;
}

Rgb Palace(double x, double y, double r, double angle) {
    double along = 0.0, across = 0.0;
    int quarter = Quarter(x, y, &along, &across);
    double a = std::fabs(along);

    // The gates: a porch in front of the wall's middle, a step wider than the porch, and a
    // doorway through the wall.
    if (across > 0.45) {
        if (a < 0.085 && across < 0.555) {
            return (across > 0.535 || a > 0.07) ? kGold : kFlameRed;
        }
        if (a < 0.15 && across < 0.49) {
            return across > 0.475 ? kDarkGold : kGold;
        }
        // Between the square and the lotus ring: the direction's colour, a row of dots.
        double dotAlong = Fract(along / 0.05 + 0.5) - 0.5;
        double dotAcross = (across - 0.5) / 0.05;
        if (dotAlong * dotAlong + dotAcross * dotAcross < 0.09 && a > 0.17) {
            return kGold;
        }
        return kQuarter[quarter] * 0.78;
    }
    if (across > 0.39) {
        if (a < 0.045) {
            return kQuarter[quarter] * 0.6;  // doorway
        }
        return PalaceWall(across, 0.39, 0.45);
    }
    // The palace floor: the four quarters, split by gold diagonals, around an inner court.
    Rgb floor = kQuarter[quarter];
    if (std::fabs(std::fabs(x) - std::fabs(y)) < 0.008) {
        floor = kGold;
    }
    if (across > 0.27 && across < 0.30) {
        return PalaceWall(across, 0.27, 0.30);
    }
    if (across <= 0.27) {
        floor = Mix(floor, kNight, 0.55);
        if (r < 0.245 && r > 0.225) {
            return kGold;
        }
        if (r < 0.225) {
            return InnerLotus(r, angle, kNight);
        }
    }
    return floor;
}

Rgb MandalaColour(double px, double py) {
    double x = (px - 0.5 * kSize) / (0.5 * kSize);
    double y = (0.5 * kSize - py) / (0.5 * kSize);
    double r = std::sqrt(x * x + y * y);
    double angle = Atan2(y, x);
    if (r > 1.0) {
        return kGround;
    }
    if (r > 0.985) {
        return kGold;
    }
    if (r > 0.9) {
        return Flames(r, angle);
    }
    if (r > 0.875) {
        return (r > 0.885 && r < 0.89) ? kDarkGold : kGold;
    }
    if (r > 0.8) {
        return JewelRing(r, angle);
    }
    if (r > 0.74) {
        return kElements[static_cast<int>((0.8 - r) / 0.06 * 5.0) % 5];
    }
    if (r > 0.73) {
        return kGold;
    }
    Rgb petal;
    if (r > 0.62) {
        // A front row of pink petals and, showing between them, a back row of gold ones.
        if (LotusPetal(r, angle, 0.62, 0.725, 32, 0.0, kPetalPink, &petal) ||
            LotusPetal(r, angle, 0.62, 0.735, 32, kPi / 32.0, kFlameYellow * 0.9, &petal)) {
            return petal;
        }
        return kLeafGreen;
    }
    if (r > 0.61) {
        return kGold;
    }
    // The palace is drawn at 0.9 scale so that its corners stay inside the lotus ring.
    return Palace(x / 0.9, y / 0.9, r / 0.9, angle);
}

}  // namespace

RgbCanvas PaintMandala() {
    RgbCanvas canvas(kSize, kSize);
    canvas.Paint(3, MandalaColour);
    return canvas;
}
