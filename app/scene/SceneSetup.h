// The scene's set-up: shader programs, meshes, textures, materials and lights.
#pragma once

#include <GL/glew.h>

#include "app/scene/SceneRecords.h"  // the lights, materials and texture unit that it sets up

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

// Builds everything the frame loop draws with. Tests no result: every failure is reported
// where it happens, and the demo runs on with what could be built.
void SetupScene();

// Reads the seven BMP files into texture objects with mipmaps; sets the two materials.
void SetupTextures();

// What a camera change needs besides: the view, the projection and the eye-space lights.
void UpdateCamera();
