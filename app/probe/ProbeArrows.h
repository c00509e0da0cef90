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

struct ProbeArrow {
    ProbeVector vector;
    int light;          // the light's index for Light, Reflection and Halfway; -1 otherwise
    Vector3 direction;  // unit
    Vector3 colour;     // flat, in [0, 1]
};

// The arrows at a point with unit normal n (as the fragment shader used it) and the equation
// there: N; V; for each light that is on, L in the light's diffuse colour (as its marker
// shows it), and when it lights the side seen (N.L > 0), R = 2(N.L)N - L, or H = (L + V)
// normalised with the halfway vector, as the equation uses.
std::vector<ProbeArrow> ArrowsAtPoint(const Vector3& n, const PhongEvaluation& equation,
                                      const PhongLight* lights, int numLights);

// The arrows' own colours; a light's arrow takes the light's.
extern const Vector3 kNormalArrowColour;
extern const Vector3 kViewArrowColour;
extern const Vector3 kReflectionArrowColour;  // R and H alike: one per lit light

// An arrow's letter: N, V, L, R or H.
const char* ArrowSymbol(ProbeVector vector);
// The legends' name of an arrow, its letter with the light's number from 1 ("N", "L2",
// "R2"), and what it shows ("towards light 2").
std::string ArrowName(const ProbeArrow& arrow);
std::string ArrowLegend(const ProbeArrow& arrow);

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
