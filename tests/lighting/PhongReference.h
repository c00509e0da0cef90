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
ReferenceShade ShadePhong(const PhongGlobal& global, const std::vector<PhongLight>& lights,
                          const PhongMaterial& material, const Vector3& p, const Vector3& n);
