// GLSL of small programs that declare the two lighting blocks, for the registration tests.
//
// The blocks are declared with std140 and members in record order, as the demo's shaders
// declare them, so that their layout can be worked out by hand (see the tests).
#pragma once

#include <string>

#include "lighting/Lumora.h"  // phMaxNumLights

namespace lighting_glsl {

const std::string kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 vertPos;
void main() { gl_Position = vec4(vertPos, 1.0); }
)";

const std::string kGlobalBlock = R"(
layout(std140) uniform phGlobal {
    vec3 GlobalAmbientColor;
    int NumLights;
    bool LocalViewer;
    bool EnableEmissive;
    bool EnableDiffuse;
    bool EnableAmbient;
    bool EnableSpecular;
    bool UseHalfwayVector;
};
)";

const std::string kLightStruct = R"(
struct phLight {
    bool IsEnabled;
    bool IsAttenuated;
    bool IsSpotLight;
    bool IsDirectional;
    vec3 Position;
    vec3 AmbientColor;
    vec3 DiffuseColor;
    vec3 SpecularColor;
    vec3 SpotDirection;
    float SpotCosCutoff;
    float SpotExponent;
    float ConstantAttenuation;
    float LinearAttenuation;
    float QuadraticAttenuation;
};
)";

// phMaxNumLights lights, as the module writes them.
const std::string kLightArrayBlock = R"(
layout(std140) uniform phLightArray {
    phLight Lights[)" + std::to_string(phMaxNumLights) + R"(];
};
)";

// A light array with one more member after the lights: its size is no longer phMaxNumLights
// strides.
const std::string kLightArrayBlockWithTail = R"(
layout(std140) uniform phLightArray {
    phLight Lights[)" + std::to_string(phMaxNumLights) + R"(];
    vec4 Tail;
};
)";

// A light array of two lights: shorter than the phMaxNumLights elements the module writes.
const std::string kLightArrayBlockOfTwo = R"(
layout(std140) uniform phLightArray {
    phLight Lights[2];
};
)";

// Fragment shader using both blocks, so that both are active.
inline std::string FragmentShader(const std::string& lightArrayBlock) {
    return "#version 330 core\n" + kGlobalBlock + kLightStruct + lightArrayBlock + R"(
uniform int applyTexture;
out vec4 fragmentColor;
void main() {
    fragmentColor = vec4(GlobalAmbientColor + Lights[NumLights].Position, float(applyTexture));
}
)";
}

// Fragment shader with block "phGlobal" only.
inline std::string FragmentShaderWithoutLightArray() {
    return "#version 330 core\n" + kGlobalBlock + R"(
uniform int applyTexture;
out vec4 fragmentColor;
void main() { fragmentColor = vec4(GlobalAmbientColor, float(applyTexture + NumLights)); }
)";
}

}  // namespace lighting_glsl
