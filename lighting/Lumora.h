// Lumora: the Phong lighting records and how they reach the shaders.
//
// The global lighting state and up to phMaxNumLights lights travel in one uniform buffer that
// holds two uniform blocks, "phGlobal" (binding point 0) and "phLightArray" (binding point 1,
// starting at the next offset the driver accepts). A material travels as the current values of
// the generic vertex attributes 3 to 8, set just before drawing; no mesh enables arrays there.
//
// Conventions for every record below:
//  - Colours, positions and directions are Vector3 in double precision and become the nearest
//    float only when written to OpenGL. The light scalars and SpecularExponent are floats.
//  - Light positions and spot directions are in view (eye) coordinates at the time of writing.
//  - In the buffer a bool is a 32-bit word: 0xFFFFFFFF for true, 0 for false.
//  - Nothing changes in the shaders until the record is written again.
#pragma once

#include <GL/glew.h>

#include "math/LinearR4.h"

// The number of light elements in block "phLightArray"; light numbers are 0 to 7. The GLSL
// declares its own phMaxNumLights (glsl/Lumora.glsl); a block of another length fails the
// layout check of phRegisterShaderProgram.
constexpr int phMaxNumLights = 8;

// The block members whose offsets are learnt from the driver: the 8 members of "phGlobal",
// and the 14 members of light element 0 plus "Lights[1].IsEnabled", which gives the stride.
// These are the lengths of the name tables and of the offset tables alike.
constexpr int phNumGlobalMembers = 8;
constexpr int phNumLightNames = 15;

// Indices into phGlobalOffsets and phLightOffsets (also those of PhUniformBufferState below),
// in the order of the name tables: the one list of the blocks' members in C++.
enum PhGlobalMember : int {
    gGlobalAmbientColor,
    gNumLights,
    gLocalViewer,
    gEnableEmissive,
    gEnableDiffuse,
    gEnableAmbient,
    gEnableSpecular,
    gUseHalfwayVector,
    gNumMembers
};
enum PhLightMember : int {
    lIsEnabled,
    lIsAttenuated,
    lIsSpotLight,
    lIsDirectional,
    lPosition,
    lAmbientColor,
    lDiffuseColor,
    lSpecularColor,
    lSpotDirection,
    lSpotCosCutoff,
    lSpotExponent,
    lConstantAttenuation,
    lLinearAttenuation,
    lQuadraticAttenuation,
    lNextLightIsEnabled,
    lNumNames
};
// Global lighting switches and the ambient light that comes from no particular light.
// Field names equal the members of block "phGlobal".
struct PhongGlobal {
    Vector3 GlobalAmbientColor{0.0, 0.0, 0.0};
    int NumLights = 0;  // light elements the shaders consider, from element 0 up
    bool LocalViewer = false;
    bool EnableEmissive = true;
    bool EnableDiffuse = true;
    bool EnableAmbient = true;
    bool EnableSpecular = true;
    bool UseHalfwayVector = false;

    // Writes the whole record into block "phGlobal".
    void WriteToUniformBuffer() const;
};

// One light; field names equal the members of one element of "Lights" in "phLightArray".
struct PhongLight {
    bool IsEnabled = false;
    bool IsAttenuated = false;
    bool IsSpotLight = false;
    bool IsDirectional = false;  // Position is then a direction towards the light
    Vector3 Position{0.0, 0.0, 0.0};
    Vector3 AmbientColor{0.0, 0.0, 0.0};
    Vector3 DiffuseColor{0.0, 0.0, 0.0};
    Vector3 SpecularColor{0.0, 0.0, 0.0};
    Vector3 SpotDirection{0.0, 0.0, -1.0};
    float SpotCosCutoff = 0.0f;
    float SpotExponent = 0.0f;
    float ConstantAttenuation = 1.0f;
    float LinearAttenuation = 0.0f;
    float QuadraticAttenuation = 0.0f;

    // Writes the record as light element lightNumber (0 to phMaxNumLights - 1, asserted);
    // the other elements keep what they hold.
    void WriteToUniformBuffer(int lightNumber) const;
    // Position = the view-space image of a world point; the light becomes positional.
    void SetPositionFromWorld(const Matrix4& viewMatrix, const Vector3& worldPosition);
};

// One surface material, sent as constant vertex attributes at the locations that
// common/VertexAttribLocations.h names (the number in the comment).
struct PhongMaterial {
    Vector3 EmissiveColor{0.0, 0.0, 0.0};  // 3
    Vector3 AmbientColor{0.0, 0.0, 0.0};   // 4
    Vector3 DiffuseColor{0.0, 0.0, 0.0};   // 5
    Vector3 SpecularColor{0.0, 0.0, 0.0};  // 6
    float SpecularExponent = 0.0f;         // 7
    bool ShaderFlag = false;               // 8, as 1.0 or 0.0; its meaning is the shaders'

    // Sets the current values of vertex attributes 3 to 8 for the draws that follow.
    void WriteToVertexAttribs() const;
};

// Binds the two blocks of a linked program to binding points 0 and 1, sets its "applyTexture"
// to 0 and leaves it current. The first program that has both blocks also creates the uniform
// buffer and fixes the layout for all: every later program must share it. False when a block
// is missing (the program is then left untouched) or when that first layout is not usable.
bool phRegisterShaderProgram(GLuint program);
// Deletes the uniform buffer and forgets its layout, so that the next registration learns
// both anew: for programs rebuilt from edited GLSL, whose blocks may be laid out otherwise.
// Every record must be written again after that registration.
void phForgetUniformBuffer();

// The first multiple of `alignment` that is at least `size` (both positive): where the light
// block starts after a global block of `size` bytes, e.g. 52 -> 256 and 256 -> 256 for 256.
int phAlignedOffset(int size, int alignment);

// A snapshot of the module's uniform-buffer state, for reading only (tests, diagnostics).
struct PhUniformBufferState {
    bool phBufferCreated;
    GLuint phUniformBuffer;
    int phGlobalBlockSize;
    int phLightArrayBlockSize;
    int phLightArrayOffset;
    int phLightStride;
    int phGlobalOffsets[phNumGlobalMembers];
    int phLightOffsets[phNumLightNames];
};
PhUniformBufferState phGetUniformBufferState();
