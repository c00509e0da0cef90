// The scene's records: its lights and materials, which the set-up fills, the keys and the
// parameter table change and every program reads, and the texture unit the programs sample.
// Apart from the set-up (SceneSetup.h), so that what rebuilds the programs can write them
// again without depending on the set-up that builds the programs.
#pragma once

#include "lighting/Lumora.h"
#include "math/LinearR4.h"

// --- Lighting ------------------------------------------------------------------------------
const int numPointLights = 3;                   // lights 0 to 2, each shown by a marker
const int spotLightIndex = numPointLights;      // light 3, the spotlight, after them
const int numSceneLights = numPointLights + 1;  // the lights the shaders consider
static_assert(numSceneLights <= phMaxNumLights, "the scene's lights must fit the light block");

extern PhongGlobal globalLighting;  // global ambient light and the term switches
extern PhongLight sceneLights[numSceneLights];
extern Vector3 lightWorldPositions[numPointLights];  // world positions of the point lights
extern Vector3 spotWorldDirection;  // the spotlight's direction in the world, not unit length

// --- Materials -----------------------------------------------------------------------------
extern PhongMaterial objectMaterial;  // wall, surface, spheres and cylinder
extern PhongMaterial floorMaterial;   // floor

// --- Texturing -----------------------------------------------------------------------------
// The one texture unit every draw samples from ("theTextureMap").
const int kSceneTextureUnit = 0;

// Places lights 0 to 3 in eye coordinates with the current viewMatrix and writes all four
// into the uniform buffer, enabled or not.
void LoadLights();
