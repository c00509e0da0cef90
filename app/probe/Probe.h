// The probe: the lighting equation evaluated at one pixel of the picture, with every term, so
// that a student can see why a pixel has its colour, beside the colour the frame really has.
//
// P switches it on and off (off at start); a click on the picture while the parameter panel is
// shown places it, a right-click or the panel's button takes it away. Once a frame, after the
// frame is drawn and before anything is drawn over it, UpdateProbe reads back the pixel's colour
// and the surface under it (ProbePass.h), and evaluates the equation there for the shading
// model in use: the numbers are always those of the frame just drawn. Off, it does nothing.
#pragma once

#include <string>

#include "app/scene/Camera.h"
#include "app/probe/ProbeMesh.h"
#include "app/probe/ProbePass.h"
#include "lighting/PhongEvaluation.h"

// Everything the probe knows about its pixel in the last frame.
struct ProbeReading {
    bool taken = false;        // a frame has been probed since the probe was placed
    int x = 0, y = 0;          // framebuffer pixel, from the bottom left
    std::string problem;       // why nothing could be read; empty when all went well
    ProbeSurface surface;      // object None: the pixel is off every object
    Vector3 normal;            // the unit normal the fragment shader used: viewedUnitNormal
    PhongEvaluation equation;  // at the point, with the texture there
    // The per-vertex models: the triangle under the pixel, the equation at its three corners
    // (each corner's colours clamped, as vertexShader_Gouraud clamps them), the pixel's
    // weights, and the interpolated colours.
    bool perVertex = false;
    TriangleHit triangle;
    PhongEvaluation corners[3];
    Vector3 cornerPositions[3];  // eye coordinates, where the picture marks them
    Vector3 cornerLit[3], cornerSpecular[3];
    Vector3 lit, specular;
    // The colour of the model in use, as a framebuffer stores it, and the frame's own.
    Vector3 colour;
    unsigned char drawn[4] = {0, 0, 0, 0};
    double Difference() const;  // the largest difference of a channel, in units of 1/255
};

// P: on or off. On, it probes the point it was last placed on, or the picture's centre. The
// point is kept as a point of the picture (Camera.h), so that it stays on the same point of
// the scene when the window's size changes, and a link opened in a window of another size
// probes what its writer probed.
void ToggleProbe();
// Places the probe on framebuffer pixel (x, y) from the bottom left, switching it on.
void PlaceProbe(int x, int y);
// Places it on a point of the picture, switching it on.
void PlaceProbeAt(const PicturePoint& point);
// Switches it off, and puts it back to the picture's centre.
void RemoveProbe();
// Called once a frame, right after RenderFrame, with the frame's framebuffer bound.
void UpdateProbe();
const ProbeReading& CurrentProbeReading();
// The warm-up's step for the probe's pass (ProbePass::Prepare), at the probe's point, with the
// frame's framebuffer bound; whether the probe is on or not, its reading stays as it is.
// False when the pass's programs were ready already.
bool PrepareProbePass();
// Deletes the probe pass's OpenGL objects, the context still current.
void ReleaseProbe();

// What the probe reads from a surface, apart from OpenGL: the equation at the point with the
// lighting records in use, and for the per-vertex models at the triangle's corners.
void EvaluateProbeReading(ProbeReading& reading);
// The names the probe shows for the parts of the scene.
const char* SceneObjectName(SceneObject object);
