// Lumora's lighting records set up as the lighting of OpenGL's fixed-function pipeline, which
// evaluates the same classic equation per vertex (compatibility contexts only).
//
// How our equation maps onto OpenGL's, term by term:
//  - Switches: OpenGL has none; a term that is off is the material's colour of that term set
//    to 0. [Ambient] covers both the global G*a and every light's A_k*a.
//  - Highlights: OpenGL knows only the halfway vector, so the records must set
//    UseHalfwayVector. They are added after texturing, as ours: GL_SEPARATE_SPECULAR_COLOR.
//  - Positions and spot directions: OpenGL moves them by the model-view matrix current when
//    they are given, so they are given under the identity, as the eye coordinates they are.
//    A directional light is a position with w = 0.
//  - Spotlight: OpenGL takes the cutoff as an angle in degrees, 180 meaning no spotlight, and
//    only angles up to 90: SpotCosCutoff must be in [0, 1].
//  - Attenuation: OpenGL attenuates positional lights only, as ours; a light that is not
//    attenuated gets the factors (1, 0, 0).
//  - Lights that are disabled or numbered NumLights or above are disabled.
#pragma once

#include <vector>

#include "lighting/Lumora.h"

// GL_SPOT_CUTOFF for a cosine of the cutoff angle in [0, 1]: the angle in degrees.
float SpotCutoffDegrees(float cosCutoff);

// Turns on fixed-function lighting with the given records; `lights` are lights 0, 1, ...
// and the rest of OpenGL's eight are disabled. Leaves the model-view matrix the identity.
void LightFixedFunction(const PhongGlobal& global, const std::vector<PhongLight>& lights,
                        const PhongMaterial& material);
// Turns fixed-function lighting and all eight lights off again.
void UnlightFixedFunction();
