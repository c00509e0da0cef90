// The scene's set-up: shader programs, meshes, textures, materials and lights.
#pragma once

#include <GL/glew.h>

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

// --- Textures ------------------------------------------------------------------------------
const int numTextures = 7;
extern GLuint textures[numTextures];                 // texture objects, in textureFiles order
extern const char* const textureFiles[numTextures];  // BMP files in the working directory
// What each texture covers: its index in textures and textureFiles.
enum SceneTexture : int {
    kWallTexture = 0,
    kSurfaceTexture = 1,
    kCylinderSideTexture = 2,
    kLeftSphereTexture = 3,   // the Earth
    kRightSphereTexture = 4,  // Jupiter
    kFloorTexture = 5,
    kCylinderCapTexture = 6,
};
// The one texture unit every draw samples from ("theTextureMap").
const int kSceneTextureUnit = 0;

// Builds everything the frame loop draws with. Tests no result: every failure is reported
// where it happens, and the demo runs on with what could be built.
void SetupScene();

// Reads the seven BMP files into texture objects with mipmaps; sets the two materials.
void SetupTextures();

// Places lights 0 to 3 in eye coordinates with the current viewMatrix and writes all four
// into the uniform buffer, enabled or not.
void LoadLights();

// What a camera change needs besides: the view, the projection and the eye-space lights.
void UpdateCamera();
