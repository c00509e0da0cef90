// The probe's figure, worked out without OpenGL.
#include "app/probe/ProbeFigure.h"

#include <algorithm>
#include <cmath>

#include "app/probe/Probe.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/SceneRecords.h"
#include "common/MathConstants.h"
#include "math/VectorArithmetic.h"

namespace {

// Below this length a vector has no direction to speak of (L along N leaves no plane).
constexpr double kNoLength = 1e-9;

double Length(const Vector3& a) {
    return std::sqrt(Dot(a, a));
}

// The part of a across the unit u, made of unit length; false when a runs along u.
bool AcrossUnit(const Vector3& a, const Vector3& u, Vector3& across) {
    // Takes away a's projection on u. For a = (0.6, 0.8, 0) and u = (0, 1, 0) that leaves (0.6, 0,
    // 0), so `across` becomes (1, 0, 0). On false, `across` is not written.
    const Vector3 part = Sub(a, Scale(Dot(a, u), u));
    const double length = Length(part);
    if (length < kNoLength) {
        return false;
    }
    across = Scale(1.0 / length, part);
    return true;
}

// Any unit vector across the unit u.
Vector3 AnyAcross(const Vector3& u) {
    // The axis chosen is at least about 25 degrees away from u, so AcrossUnit cannot fail and its
    // result needs no check.
    const Vector3 axis = std::fabs(u.x) < 0.9 ? Vector3(1.0, 0.0, 0.0) : Vector3(0.0, 1.0, 0.0);
    Vector3 across;
    AcrossUnit(axis, u, across);
    return across;
}

double Angle(double cosine) {
    // Rounding can take the dot product of two unit vectors slightly past 1, where acos would give
    // NaN.
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

// Counter-clockwise from the figure's x axis, in radians: N, at (0, 1), gives pi/2.
double Direction(const FigurePoint& p) {
    return std::atan2(p.y, p.x);
}

std::vector<FigureSample> Curve(double exponent) {
    std::vector<FigureSample> curve(kFigureCurveSamples);
    // Dividing by the count less one puts the last sample exactly at pi. Past pi/2 the cosine is
    // held at 0; at 60 degrees an exponent of 2 gives 0.25.
    for (int i = 0; i < kFigureCurveSamples; ++i) {
        const double angle = kPi * i / (kFigureCurveSamples - 1);
        // pow(0, 0) is 1, as the shaders' guardedPow has it.
        curve[i] = {angle, std::pow(std::max(std::cos(angle), 0.0), exponent)};
    }
    return curve;
}

}  // namespace

// Expects n, l and v to be unit vectors, as the dot products are used as cosines. A light out of
// range or not enabled, -1 included, gives the default figure.
ProbeFigure FigureAtPoint(const Vector3& n, const PhongEvaluation& equation, int k,
                          double shininess) {
    ProbeFigure figure;
    if (k < 0 || k >= phMaxNumLights || !equation.lights[k].enabled) {
        return figure;
    }
    const PhongEvaluation::Light& light = equation.lights[k];
    const Vector3& v = equation.v;
    figure.drawn = true;
    figure.light = k;
    figure.halfway = equation.halfwayVector;
    figure.shininess = shininess;

    // The plane's axes: y along N, x the part of L across N, or of V when L runs along N.
    Vector3 x;
    // The order matters: V is tried only when L gives no axis, and AnyAcross only when both run
    // along N.
    if (!AcrossUnit(light.l, n, x) && !AcrossUnit(v, n, x)) {
        x = AnyAcross(n);
    }
    const Vector3 across = Cross(x, n);  // the plane's normal
    const auto inPlane = [&](const Vector3& a) { return FigurePoint{Dot(a, x), Dot(a, n)}; };

    const double cosTheta = Dot(n, light.l);  // the equation's N.L, computed the same way
    figure.lit = cosTheta > 0.0;
    figure.n = inPlane(n);
    figure.l = inPlane(light.l);
    figure.v = inPlane(v);
    // The drawn V is a projection, so it is shorter than 1 when V leans out of the plane: with 0.6
    // out of the plane, 0.8 is left in it.
    figure.vOutOfPlane = Dot(v, across);

    double cosAlpha = 0.0;
    if (figure.halfway) {
        Vector3 h = Add(light.l, v);
        const double length = Length(h);
        // L and V exactly opposed have no halfway vector; a zero vector makes cosAlpha 0 instead
        // of dividing by zero.
        h = length < kNoLength ? Vector3() : Scale(1.0 / length, h);
        figure.reflection = inPlane(h);
        figure.reflectionOutOfPlane = Dot(h, across);
        cosAlpha = Dot(n, h);
        // The arc's ends are directions in the plane, but the angle is the true one in space, so
        // the two can differ when H leans out of the plane.
        figure.alpha = {Direction(figure.n), Direction(figure.reflection), Angle(cosAlpha)};
    } else {
        // R stays in the plane of N and L, so it needs no out-of-plane part. In the figure, L =
        // (0.6, 0.8) gives R = (-0.6, 0.8).
        const Vector3 r = Sub(Scale(2.0 * cosTheta, n), light.l);
        figure.reflection = inPlane(r);
        cosAlpha = Dot(r, v);
        figure.alpha = {Direction(figure.reflection), Direction(figure.v), Angle(cosAlpha)};
    }
    figure.theta = {Direction(figure.n), Direction(figure.l), Angle(cosTheta)};
    figure.diffuse = std::max(cosTheta, 0.0);
    // An unlit side gets no highlight, even where cosAlpha is positive.
    figure.highlight = figure.lit ? std::pow(std::max(cosAlpha, 0.0), shininess) : 0.0;
    figure.highlightCurve = Curve(shininess);
    figure.diffuseCurve = Curve(1.0);
    return figure;
}

double LightContribution(const PhongEvaluation::Light& light) {
    const Vector3 sum = Add(Add(light.ambient, light.diffuse), light.specular);
    return sum.x + sum.y + sum.z;
}

int StrongestLight(const PhongEvaluation& equation, int numLights) {
    int strongest = -1;
    for (int k = 0; k < std::min(numLights, phMaxNumLights); ++k) {
        const PhongEvaluation::Light& light = equation.lights[k];
        // The first enabled light is taken even if it adds nothing, and a tie keeps the lower
        // index. With no light enabled the result is -1.
        if (light.enabled && (strongest < 0 || LightContribution(light) >
                                                   LightContribution(equation.lights[strongest]))) {
            strongest = k;
        }
    }
    return strongest;
}

int FigureLight(const PhongEvaluation& equation, int numLights, int chosen) {
    // Keeps the chosen light only while it is enabled and adds something; otherwise the strongest
    // takes over.
    if (chosen >= 0 && chosen < std::min(numLights, phMaxNumLights) &&
        equation.lights[chosen].enabled && LightContribution(equation.lights[chosen]) > 0.0) {
        return chosen;
    }
    return StrongestLight(equation, numLights);
}

ProbeFigure CurrentProbeFigure() {
    const ProbeReading& r = CurrentProbeReading();
    if (!r.taken || !r.problem.empty() || r.surface.object == SceneObject::None) {
        return ProbeFigure();
    }
    // The light settled on is stored, so a fallback becomes the choice for later calls as well.
    probeFigureLight = FigureLight(r.equation, numSceneLights, probeFigureLight);
    return FigureAtPoint(r.normal, r.equation, probeFigureLight,
                         r.surface.material.SpecularExponent);
}
