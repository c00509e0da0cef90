// The lighting equation evaluated on the CPU in double precision, written apart from the
// shaders, to check what they draw.
#pragma once

#include <vector>

#include "lighting/Lumora.h"

struct ReferenceShade {
    Vector3 lit;       // emissive, ambient and diffuse sum
    Vector3 specular;  // specular sum
    // True where a pixel sits on a step of the equation (n.l near 0 with a highlight on one
    // side, or the edge of a spot cone), so that rounding could put it on either side.
    bool nearStep = false;
    bool insideSomeSpotCone = false;
};

// p and n in eye coordinates, n of unit length and already turned towards the viewed side.
// Attenuation as in fixed-function OpenGL, with negative coefficients taken as 0 and no
// attenuation when the divisor is then 0.
ReferenceShade ShadePhong(const PhongGlobal& global, const std::vector<PhongLight>& lights,
                          const PhongMaterial& material, const Vector3& p, const Vector3& n);

// The textured colour: the lit colour clamped to [0, 1], as fixed-function OpenGL clamps it,
// times the texture colour, plus the untinted specular sum.
Vector3 TexturedColour(const ReferenceShade& shade, const Vector3& texColour);
