// The probe's arrows: which there are, and the matrices that place their meshes.
#include "app/probe/ProbeArrows.h"

#include <algorithm>
#include <cmath>

#include "math/VectorArithmetic.h"

namespace {

// On the screen: a tenth of the distance is about a tenth of the picture's height.
constexpr double kLengthPerDistance = 0.1;
constexpr double kShortestLength = 0.25;
constexpr double kLongestLength = 4.0;
// The parts, as fractions of the length.
constexpr double kShaftRadius = 0.018;
constexpr double kHeadLength = 0.24;
constexpr double kHeadRadius = 0.06;

Vector3 Unit(const Vector3& a) {
    return Scale(1.0 / std::sqrt(Dot(a, a)), a);
}

// The matrix whose columns are x, y, z and the translation t.
Matrix4 Columns(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& t) {
    Matrix4 m;
    const Vector3* columns[4] = {&x, &y, &z, &t};
    for (int c = 0; c < 4; ++c) {
        m.m[4 * c] = columns[c]->x;
        m.m[4 * c + 1] = columns[c]->y;
        m.m[4 * c + 2] = columns[c]->z;
    }
    m.m[15] = 1.0;
    return m;
}

}  // namespace

// Okabe and Ito's blue, orange, bluish green and reddish purple, in [0, 1].
const Vector3 kLightArrowColours[kLightHues] = {{0.0, 114.0 / 255.0, 178.0 / 255.0},
                                                {230.0 / 255.0, 159.0 / 255.0, 0.0},
                                                {0.0, 158.0 / 255.0, 115.0 / 255.0},
                                                {204.0 / 255.0, 121.0 / 255.0, 167.0 / 255.0}};
const Vector3 kNormalArrowColour(0.95, 0.95, 0.95);
const Vector3 kViewArrowColour(0.55, 0.55, 0.55);

namespace {

// How far towards white a light's R or H is from its L: lighter, but still its hue.
constexpr double kReflectionLightening = 0.5;

// The direction towards light k from p: the equation's where it was worked out, else (an off
// light) the same rule, a light at the point lighting it head on.
Vector3 TowardsLight(const PhongEvaluation::Light& light, const PhongLight& record,
                     const Vector3& p, const Vector3& n) {
    if (light.enabled) {
        return light.l;
    }
    const Vector3 to = record.IsDirectional ? record.Position : Sub(record.Position, p);
    return Dot(to, to) > 0.0 ? Unit(to) : n;
}

LightShare ShareOf(const PhongEvaluation::Light& light) {
    if (!light.enabled) {
        return LightShare::Off;
    }
    if (light.spotLight && !light.insideCone) {
        return LightShare::OutsideCone;
    }
    return light.nDotL <= 0.0 ? LightShare::BehindSurface : LightShare::Adds;
}

}  // namespace

Vector3 LightArrowColour(int light) {
    return kLightArrowColours[light % kLightHues];
}

Vector3 ReflectionArrowColour(int light) {
    const Vector3 c = LightArrowColour(light);
    const double t = kReflectionLightening;
    return {c.x + t * (1.0 - c.x), c.y + t * (1.0 - c.y), c.z + t * (1.0 - c.z)};
}

double ArrowOpacity(const ProbeArrow& arrow) {
    return arrow.share == LightShare::Adds ? 1.0 : kFaintOpacity;
}

std::vector<ProbeArrow> ArrowsAtPoint(const Vector3& p, const Vector3& n,
                                      const PhongEvaluation& equation, const PhongLight* lights,
                                      int numLights) {
    std::vector<ProbeArrow> arrows = {{ProbeVector::Normal, -1, n, kNormalArrowColour},
                                      {ProbeVector::View, -1, equation.v, kViewArrowColour}};
    const int count = std::min(numLights, phMaxNumLights);
    for (int k = 0; k < count; ++k) {
        const PhongEvaluation::Light& light = equation.lights[k];
        if (!light.considered) {
            continue;
        }
        const Vector3 l = TowardsLight(light, lights[k], p, n);
        const LightShare share = ShareOf(light);
        arrows.push_back({ProbeVector::Light, k, l, LightArrowColour(k), share});
        const double nDotL = Dot(n, l);
        if (nDotL <= 0.0) {
            continue;  // the light is behind the side seen: no highlight to point at
        }
        if (equation.halfwayVector) {
            const Vector3 sum = Add(l, equation.v);
            if (Dot(sum, sum) > 0.0) {
                arrows.push_back(
                    {ProbeVector::Halfway, k, Unit(sum), ReflectionArrowColour(k), share});
            }
        } else {
            const Vector3 r = Add(Scale(2.0 * nDotL, n), Scale(-1.0, l));
            arrows.push_back({ProbeVector::Reflection, k, r, ReflectionArrowColour(k), share});
        }
    }
    return arrows;
}

const char* ArrowSymbol(ProbeVector vector) {
    switch (vector) {
        case ProbeVector::Normal: return "N";
        case ProbeVector::View: return "V";
        case ProbeVector::Light: return "L";
        case ProbeVector::Reflection: return "R";
        case ProbeVector::Halfway: return "H";
    }
    return "?";
}

std::string ArrowName(const ProbeArrow& arrow) {
    return ArrowSymbol(arrow.vector) + (arrow.light < 0 ? "" : std::to_string(arrow.light + 1));
}

std::string ArrowLegend(const ProbeArrow& arrow) {
    const std::string number = std::to_string(arrow.light + 1);
    switch (arrow.vector) {
        case ProbeVector::Normal: return "the normal";
        case ProbeVector::View: return "towards the eye: end on here, so see the figure";
        case ProbeVector::Light: return "towards light " + number;
        case ProbeVector::Reflection: return "L" + number + " reflected about N";
        case ProbeVector::Halfway: return "halfway between L" + number + " and V";
    }
    return "";
}

std::string FaintReason(const ProbeArrow& arrow) {
    const std::string light = "light " + std::to_string(arrow.light + 1);
    switch (arrow.share) {
        case LightShare::Adds: return "";
        case LightShare::Off: return light + " is off";
        case LightShare::OutsideCone: return "outside " + light + "'s cone";
        case LightShare::BehindSurface: return "N.L <= 0: " + light + " is behind the surface";
    }
    return "";
}

WindowPoint ProjectToWindow(const Matrix4& projection, const Vector3& eye, int width, int height) {
    const double* m = projection.m;  // column-major
    const double cx = m[0] * eye.x + m[4] * eye.y + m[8] * eye.z + m[12];
    const double cy = m[1] * eye.x + m[5] * eye.y + m[9] * eye.z + m[13];
    const double cw = m[3] * eye.x + m[7] * eye.y + m[11] * eye.z + m[15];
    return {(cx / cw + 1.0) * 0.5 * width, (cy / cw + 1.0) * 0.5 * height};
}

std::vector<ArrowLabel> ArrowLabels(const Vector3& base, const std::vector<ProbeArrow>& arrows,
                                    const Matrix4& projection, int width, int height) {
    std::vector<ArrowLabel> labels;
    for (const ProbeArrow& arrow : arrows) {
        labels.push_back(
            {ArrowName(arrow),
             ProjectToWindow(projection, PlaceArrow(base, arrow.direction).tip, width, height)});
    }
    return labels;
}

ArrowSize ArrowSizeAt(double eyeDistance) {
    const double length =
        std::clamp(kLengthPerDistance * eyeDistance, kShortestLength, kLongestLength);
    return {length, kShaftRadius * length, kHeadLength * length, kHeadRadius * length};
}

ArrowPlacement PlaceArrow(const Vector3& base, const Vector3& direction) {
    const ArrowSize size = ArrowSizeAt(std::sqrt(Dot(base, base)));
    // Two unit vectors across the arrow: u from the axis least aligned with it, w = u x d, so
    // that (u, d, w) is right-handed and the matrices keep the meshes' winding.
    const double ax = std::fabs(direction.x), ay = std::fabs(direction.y),
                 az = std::fabs(direction.z);
    const Vector3 least = ax <= ay && ax <= az ? Vector3(1.0, 0.0, 0.0)
                          : ay <= az           ? Vector3(0.0, 1.0, 0.0)
                                               : Vector3(0.0, 0.0, 1.0);
    const Vector3 u = Unit(Cross(direction, least));
    const Vector3 w = Cross(u, direction);

    const double shaftLength = size.length - size.headLength;
    ArrowPlacement placement;
    placement.tip = Add(base, Scale(size.length, direction));
    placement.shaft =
        Columns(Scale(size.shaftRadius, u), Scale(0.5 * shaftLength, direction),
                Scale(size.shaftRadius, w), Add(base, Scale(0.5 * shaftLength, direction)));
    placement.head = Columns(Scale(size.headRadius, u), Scale(0.5 * size.headLength, direction),
                             Scale(size.headRadius, w),
                             Add(base, Scale(shaftLength + 0.5 * size.headLength, direction)));
    return placement;
}
