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

const Vector3 kNormalArrowColour(0.25, 0.5, 1.0);
const Vector3 kViewArrowColour(0.15, 0.85, 0.3);
const Vector3 kReflectionArrowColour(1.0, 0.35, 0.1);

std::vector<ProbeArrow> ArrowsAtPoint(const Vector3& n, const PhongEvaluation& equation,
                                      const PhongLight* lights, int numLights) {
    std::vector<ProbeArrow> arrows = {{ProbeVector::Normal, -1, n, kNormalArrowColour},
                                      {ProbeVector::View, -1, equation.v, kViewArrowColour}};
    const int count = std::min(numLights, phMaxNumLights);
    for (int k = 0; k < count; ++k) {
        const PhongEvaluation::Light& light = equation.lights[k];
        if (!light.enabled) {
            continue;
        }
        arrows.push_back({ProbeVector::Light, k, light.l, lights[k].DiffuseColor});
        if (light.nDotL <= 0.0) {
            continue;  // the light is behind the side seen: no highlight to point at
        }
        if (equation.halfwayVector) {
            const Vector3 sum = Add(light.l, equation.v);
            if (Dot(sum, sum) > 0.0) {
                arrows.push_back({ProbeVector::Halfway, k, Unit(sum), kReflectionArrowColour});
            }
        } else {
            const Vector3 r = Add(Scale(2.0 * light.nDotL, n), Scale(-1.0, light.l));
            arrows.push_back({ProbeVector::Reflection, k, r, kReflectionArrowColour});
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
        case ProbeVector::View: return "towards the eye";
        case ProbeVector::Light: return "towards light " + number + ", in its colour";
        case ProbeVector::Reflection: return "L" + number + " reflected about N";
        case ProbeVector::Halfway: return "halfway between L" + number + " and V";
    }
    return "";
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
