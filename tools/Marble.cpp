// The floor: polished white marble with grey veins, tiling without a seam.
//
// The floor repeats its texture (GL_REPEAT), so everything here repeats over the picture:
// the noise has a period of whole picture widths, and the vein pattern's linear part
// advances by whole turns across the picture. Veins are where a sine of that linear part,
// disturbed by turbulence, crosses zero; a second, finer network of cracks comes from the
// zero crossings of another noise.
#include <cmath>  // std::sin, std::fabs

#include "tools/Noise.h"
#include "tools/Pictures.h"
#include "tools/Shaping.h"

namespace {

constexpr int kSize = 512;
constexpr int kCells = 3;  // noise lattice cells across the picture at the lowest octave

const Rgb kMarble(0.94, 0.93, 0.90);
const Rgb kCloudGrey(0.80, 0.80, 0.80);
const Rgb kVein(0.38, 0.39, 0.43);
const Rgb kWarmVein(0.62, 0.55, 0.45);
const Rgb kCrack(0.60, 0.61, 0.64);

class MarblePainter {
  public:
    Rgb operator()(double px, double py) const {
        double u = px / kSize, v = py / kSize;  // 0 to 1 over the picture
        double x = u * kCells, y = v * kCells;
        NoisePeriod period{kCells, kCells, 0};
        NoisePeriod finePeriod{2 * kCells, 2 * kCells, 0};

        // Soft grey clouds in the stone.
        double cloud = clouds_.Fractal(x, y, 0.5, 5, 0.55, period);
        Rgb stone = Mix(kMarble, kCloudGrey, SmoothStep(-0.1, 0.5, cloud) * 0.55);

        // Main veins running diagonally: the sine turns once across and twice down the picture.
        double flow = veins_.Fractal(x, y, 1.5, 6, 0.5, period);
        double ripple = veins_.Turbulence(x * 2.0, y * 2.0, 5.5, 4, 0.5, finePeriod);
        double phase = kTwoPi * (u + 2.0 * v) + 5.0 * flow + 1.5 * ripple;
        double wave = std::fabs(std::sin(phase));
        double width =
            0.05 + 0.08 * SmoothStep(-0.3, 0.4, widths_.Fractal(x, y, 2.5, 3, 0.5, period));
        double vein = SmoothStep(width, 0.0, wave) * 0.85;
        double halo = SmoothStep(width * 6.0, 0.0, wave) * 0.2;
        Rgb veinColour =
            Mix(kVein, kWarmVein, SmoothStep(-0.2, 0.3, tint_.Gradient(x, y, 3.5, period)));
        stone = Mix(stone, veinColour, Clamp01(vein + halo));

        // Fine cracks: the creases of a second turbulence, only where it is faint.
        double crease = std::fabs(cracks_.Fractal(x * 2.0, y * 2.0, 4.5, 4, 0.5, finePeriod));
        double showCracks = SmoothStep(0.0, 0.3, cracks_.Gradient(x, y, 9.5, period));
        stone = Mix(stone, kCrack, 0.6 * showCracks * SmoothStep(0.015, 0.003, crease));
        return stone;
    }

  private:
    Noise clouds_{61};
    Noise veins_{62};
    Noise widths_{63};
    Noise tint_{64};
    Noise cracks_{65};
};

}  // namespace

RgbCanvas PaintMarble() {
    RgbCanvas canvas(kSize, kSize);
    canvas.Paint(1, MarblePainter());
    return canvas;
}
