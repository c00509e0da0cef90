// The probe's vectors as arrows standing on the probed point, worked out apart from OpenGL:
// which arrows there are, with their directions, names and colours, and where each one's
// shaft and head go. ProbeArrowDrawing.h draws them.
//
// Everything is in eye coordinates, where the eye is the origin: an arrow's model-view
// matrices take GlGeomCylinder's and GlGeomCone's unit shapes (axis along y from -1 to +1,
// radius 1) straight to the eye space the probe reads its point in.
#pragma once

#include <string>
#include <vector>

#include "lighting/Lumora.h"
#include "lighting/PhongEvaluation.h"
#include "math/LinearR4.h"

// What an arrow shows.
enum class ProbeVector { Normal, View, Light, Reflection, Halfway };

// Whether an arrow's light adds to the point, and if not, why: such an arrow is drawn faint.
enum class LightShare { Adds, Off, OutsideCone, BehindSurface };

struct ProbeArrow {
    ProbeVector vector;
    int light;          // the light's index for Light, Reflection and Halfway; -1 otherwise
    Vector3 direction;  // unit
    Vector3 colour;     // in [0, 1], before the body's shading
    LightShare share = LightShare::Adds;  // always Adds for N and V
};

// The arrows at the eye-space point p with unit normal n (as the fragment shader used it) and
// the equation there: N; V; for each light considered, L, and where L lights the side seen
// (N.L > 0), R = 2(N.L)N - L, or H = (L + V) normalised with the halfway vector, as the
// equation uses. A light that is off still gets its L, worked out from its position, so that
// the student sees where it would shine from.
std::vector<ProbeArrow> ArrowsAtPoint(const Vector3& p, const Vector3& n,
                                      const PhongEvaluation& equation, const PhongLight* lights,
                                      int numLights);

// The colours. Each light has a hue of its own, chosen to stay apart for the common colour
// vision deficiencies as well (blue, orange, bluish green and reddish purple, after Okabe and
// Ito); its L is that hue, its R or H the same hue lighter. N and V are neutral greys. Lights
// beyond the fourth take the hues again, in the same order.
constexpr int kLightHues = 4;
extern const Vector3 kLightArrowColours[kLightHues];
extern const Vector3 kNormalArrowColour;
extern const Vector3 kViewArrowColour;
Vector3 LightArrowColour(int light);       // its L
Vector3 ReflectionArrowColour(int light);  // its R or H
// How much of an arrow shows over the scene: 1, or kFaintOpacity when its light adds nothing.
constexpr double kFaintOpacity = 0.3;
double ArrowOpacity(const ProbeArrow& arrow);

// An arrow's letter: N, V, L, R or H.
const char* ArrowSymbol(ProbeVector vector);
// The legends' name of an arrow, its letter with the light's number from 1 ("N", "L2",
// "R2"), and what it shows ("towards light 2").
std::string ArrowName(const ProbeArrow& arrow);
std::string ArrowLegend(const ProbeArrow& arrow);
// Why a faint arrow is faint, for the legend ("light 3 is off"); "" for one that adds.
std::string FaintReason(const ProbeArrow& arrow);

// A point in window pixels, from the bottom left, a pixel's centre at + 0.5, as the frame's
// viewport (0, 0, width, height) puts it.
struct WindowPoint {
    double x, y;
};
WindowPoint ProjectToWindow(const Matrix4& projection, const Vector3& eye, int width, int height);
// The label at an arrow's tip: its name, and where the tip shows in the window.
struct ArrowLabel {
    std::string text;
    WindowPoint tip;
};
std::vector<ArrowLabel> ArrowLabels(const Vector3& base, const std::vector<ProbeArrow>& arrows,
                                    const Matrix4& projection, int width, int height);

// The radius, in framebuffer pixels, of the disc around the probed pixel that the arrows
// leave as the scene drew it: the glint they explain stays in view, and the ring fits in it.
constexpr double kClearRadius = 9.0;

// An arrow's size, in eye units: proportional to the point's distance from the eye, so that
// the arrows keep their size on the screen as the camera comes nearer or goes away, but kept
// between a shortest and a longest length, so that they neither vanish into a point far away
// nor fill the picture right in front of the eye.
struct ArrowSize {
    double length;  // base to tip
    double shaftRadius;
    double headLength;  // the cone, at the tip end of the length
    double headRadius;
};
ArrowSize ArrowSizeAt(double eyeDistance);

// Where one arrow goes: from `base` along the unit `direction`, sized by its distance from the
// eye. `shaft` takes the unit cylinder onto the shaft (its bottom at the base, its top where
// the head starts); `head` the unit cone onto the head (its apex at the tip). Both keep the
// shapes' winding (a positive determinant), so that culling keeps their outsides.
struct ArrowPlacement {
    Matrix4 shaft;
    Matrix4 head;
    Vector3 tip;  // base + length * direction
};
ArrowPlacement PlaceArrow(const Vector3& base, const Vector3& direction);
