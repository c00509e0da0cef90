// The probe's figure: the textbook's picture of the lighting equation at the probed point,
// worked out apart from OpenGL, so that the desktop's window and the page draw the same numbers.
//
// The figure is drawn in the plane that holds N and one light's L. Its 2-D coordinates have
// N along +y and the part of L across N along +x, so L always leans to the right; V (and H,
// which lies in the plane of L and V, not of N and L) are projected into that plane, and the
// part of each that leaves it is stated. The angles are the true ones in 3-D: an arc is drawn
// between the projected vectors, with the angle the equation used written on it.
#pragma once

#include <vector>

#include "lighting/Lumora.h"
#include "lighting/PhongEvaluation.h"
#include "math/LinearR4.h"

// A point of the figure's plane; vectors of unit length in 3-D stay within the unit disc.
struct FigurePoint {
    double x = 0.0, y = 0.0;
};

// An arc around the point, from the direction at angle `from` to the one at `to` (radians,
// counter-clockwise from +x, the shorter way), for an angle of `value` radians in 3-D.
struct FigureArc {
    double from = 0.0, to = 0.0;
    double value = 0.0;
};

// One sample of a curve: the angle (radians) and the factor there.
struct FigureSample {
    double angle = 0.0, factor = 0.0;
};

struct ProbeFigure {
    bool drawn = false;  // false when no light is on: nothing to draw
    int light = -1;      // the light whose L the figure shows
    bool halfway = false;
    bool lit = false;  // N.L > 0: the light reaches the side seen, and R or H is drawn
    FigurePoint n, l, reflection, v;    // reflection: R, or H with the halfway vector
    double vOutOfPlane = 0.0;           // V's component along the plane's normal, N x L's side
    double reflectionOutOfPlane = 0.0;  // H's (R stays in the plane)
    FigureArc theta;                    // between N and L
    FigureArc alpha;                    // between R and V, or N and H
    double shininess = 0.0;
    double highlight = 0.0;  // max(cos alpha, 0)^shininess on the lit side, else 0
    double diffuse = 0.0;    // max(cos theta, 0)
    // max(cos a, 0)^shininess and max(cos a, 0) for a from 0 to pi, kFigureCurveSamples each;
    // the marks are (alpha, highlight) and (theta, diffuse).
    std::vector<FigureSample> highlightCurve, diffuseCurve;
};

constexpr int kFigureCurveSamples = 91;  // a sample every 2 degrees

// The figure for light k at a point with unit normal n and the equation there; `shininess`
// is the material's exponent. Not drawn when light k is not on.
ProbeFigure FigureAtPoint(const Vector3& n, const PhongEvaluation& equation, int k,
                          double shininess);

// How much light k adds to the point's colour: the sum of its ambient, diffuse and specular
// terms over the three channels.
double LightContribution(const PhongEvaluation::Light& light);
// The light that adds the most at the point; the first light that is on when none adds
// anything; -1 when none is on.
int StrongestLight(const PhongEvaluation& equation, int numLights);
// The light the figure shows: the one chosen, while it is on and adds something at the point;
// otherwise the strongest.
int FigureLight(const PhongEvaluation& equation, int numLights, int chosen);

// The figure of the probe's reading in the last frame (Probe.h), for the light the figure
// shows: probeFigureLight, kept while it adds something at the point, or the strongest light,
// which then becomes probeFigureLight. Not drawn when the probe read no object.
ProbeFigure CurrentProbeFigure();
