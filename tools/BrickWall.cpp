// The back wall: red bricks in running bond, light recessed mortar, lit from above.
//
// The wall is 10 units wide and 5 high, so the picture is 2:1 and holds 8 bricks across and
// 12 courses up, each brick three times as long as it is high, like a real brick with its
// joint. Every other course is shifted by half a brick.
#include <cmath>  // std::floor
#include <cstdint>

#include "tools/Noise.h"
#include "tools/Pictures.h"
#include "tools/Shaping.h"

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 256;
constexpr int kBricksAcross = 8;
constexpr int kCourses = 12;
constexpr double kPitchX = double(kWidth) / kBricksAcross;
constexpr double kPitchY = double(kHeight) / kCourses;
constexpr double kHalfJoint = 1.7;  // pixels of mortar on each side of a joint line

const Rgb kMortar(0.74, 0.71, 0.66);
// The fired colours a brick may have; the hash of the brick picks one and nudges it.
const Rgb kBrickColours[] = {
    {0.62, 0.25, 0.17}, {0.56, 0.21, 0.15}, {0.69, 0.31, 0.21},
    {0.60, 0.28, 0.20}, {0.48, 0.19, 0.14}, {0.66, 0.27, 0.16},
};
constexpr int kBrickColourCount = sizeof(kBrickColours) / sizeof(kBrickColours[0]);

// A number in [0, 1) for a brick, the same every run.
double BrickHash(int course, int column, std::uint32_t salt) {
    std::uint32_t h = static_cast<std::uint32_t>(course) * 0x27D4EB2Du ^
                      static_cast<std::uint32_t>(column) * 0x165667B1u ^ salt * 0x9E3779B9u;
    h ^= h >> 15;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return (h & 0xFFFFFF) / double(0x1000000);
}

class BrickWallPainter {
  public:
    Rgb operator()(double px, double py) const {
        int course = static_cast<int>(std::floor(py / kPitchY));
        double fy = py - course * kPitchY;
        double shift = (course % 2 == 1) ? 0.5 * kPitchX : 0.0;
        int column = static_cast<int>(std::floor((px + shift) / kPitchX));
        double fx = px + shift - column * kPitchX;
        column %= kBricksAcross;  // the half brick at the right edge is the one at the left

        // Distance to the nearest joint line, roughened so the arrises look worn.
        double toJointX = fx < kPitchX - fx ? fx : kPitchX - fx;
        double toJointY = fy < kPitchY - fy ? fy : kPitchY - fy;
        double toJoint = toJointX < toJointY ? toJointX : toJointY;
        double wear = 0.9 * edges_.Fractal(px * 0.35, py * 0.35, 0.5, 3);
        double brickness = SmoothStep(kHalfJoint - 0.4, kHalfJoint + 0.4, toJoint + wear);

        // Mortar: sandy grain, and shaded at the top of a bed joint where the brick above
        // overhangs the recess.
        double grain = grain_.Gradient(px * 0.9, py * 0.9, 3.7);
        Rgb mortar = kMortar * (0.93 + 0.12 * grain);
        if (toJointY < toJointX) {
            double down = fy > 0.5 * kPitchY ? 0.0 : 1.0;  // 0 in the joint's upper half
            mortar = mortar * (0.72 + 0.28 * down);
        }

        // Brick: its own fired colour, clouded, speckled, its top edge catching the light.
        double pick = BrickHash(course, column, 1);
        Rgb brick = kBrickColours[static_cast<int>(pick * kBrickColourCount)];
        brick = brick * (0.9 + 0.22 * BrickHash(course, column, 2));
        double cloud = clouds_.Fractal(px * 0.06, py * 0.12, course * 3.1 + column * 0.7, 4);
        brick = brick * (0.92 + 0.28 * cloud);
        double speck = speckles_.Gradient(px * 0.7, py * 0.7, 1.3);
        brick = brick * (1.0 - 0.35 * SmoothStep(0.32, 0.45, speck));
        brick = brick * (0.96 + 0.08 * grain);
        double fromTop = fy - kHalfJoint, fromBottom = kPitchY - kHalfJoint - fy;
        brick = brick * (1.0 + 0.12 * SmoothStep(2.5, 0.0, fromTop) -
                         0.18 * SmoothStep(2.5, 0.0, fromBottom));

        return Mix(mortar, brick, brickness);
    }

  private:
    Noise edges_{11};
    Noise grain_{12};
    Noise clouds_{13};
    Noise speckles_{14};
};

}  // namespace

RgbCanvas PaintBrickWall() {
    RgbCanvas canvas(kWidth, kHeight);
    canvas.Paint(2, BrickWallPainter());
    return canvas;
}
