// Lumora learns where each block member lies from the driver, not from the order of the
// records: the first program here declares every member of both blocks in another order and
// with the shared layout, and each written value must sit at the offset that the driver
// reports for its member. One binary, because this must be the first registration.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LightingBlocksGlsl.h"
#include "TestProgram.h"
#include "UniformBufferBytes.h"
#include "lighting/Lumora.h"
#include "support/CaptureOutput.h"
#include "support/GlTestContext.h"

namespace {

const std::string kReorderedFragmentShader = R"(#version 330 core
layout(shared) uniform phGlobal {
    bool UseHalfwayVector;
    bool EnableSpecular;
    bool EnableAmbient;
    bool EnableDiffuse;
    bool EnableEmissive;
    bool LocalViewer;
    int NumLights;
    vec3 GlobalAmbientColor;
};
struct phLight {
    vec3 SpotDirection;
    float QuadraticAttenuation;
    vec3 SpecularColor;
    float LinearAttenuation;
    vec3 DiffuseColor;
    float ConstantAttenuation;
    vec3 AmbientColor;
    float SpotExponent;
    vec3 Position;
    float SpotCosCutoff;
    bool IsDirectional;
    bool IsSpotLight;
    bool IsAttenuated;
    bool IsEnabled;
};
layout(shared) uniform phLightArray {
    phLight Lights[8];
};
uniform int applyTexture;
out vec4 fragmentColor;
void main() {
    fragmentColor = vec4(GlobalAmbientColor + Lights[NumLights].Position, float(applyTexture));
}
)";

// The byte offset that the driver reports for a member of `program`'s blocks.
int DriverOffset(GLuint program, const std::string& member) {
    const char* name = member.c_str();
    GLuint index = GL_INVALID_INDEX;
    glGetUniformIndices(program, 1, &name, &index);
    EXPECT_NE(index, GL_INVALID_INDEX) << member;
    GLint offset = -1;
    glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
    return offset;
}

class LumoraDriverLayout : public GlTest {
  protected:
    // Builds and registers the reordered program once, as the binary's first registration.
    GLuint Registered() {
        static const GLuint program = [] {
            const BuiltProgram built =
                BuildProgram({lighting_glsl::kVertexShader}, {kReorderedFragmentShader});
            EXPECT_NE(built.program, 0u) << built.log;
            bool result = false;
            const CapturedOutput output =
                CaptureOutput([&] { result = phRegisterShaderProgram(built.program); });
            EXPECT_TRUE(result);
            EXPECT_EQ(output.err, "");
            return built.program;
        }();
        return program;
    }
};

}  // namespace

TEST_F(LumoraDriverLayout, GlobalMembersLandAtTheOffsetsTheDriverReports) {
    const GLuint program = Registered();
    ASSERT_NE(program, 0u);
    ASSERT_NE(DriverOffset(program, "GlobalAmbientColor"), 0) << "the order really differs";
    const char* const flagNames[6] = {"LocalViewer",   "EnableEmissive", "EnableDiffuse",
                                      "EnableAmbient", "EnableSpecular", "UseHalfwayVector"};
    for (bool firstFlag : {true, false}) {  // every flag seen both ways
        SCOPED_TRACE(firstFlag ? "LocalViewer true" : "LocalViewer false");
        PhongGlobal global;
        global.GlobalAmbientColor = Vector3(0.1, 0.25, 0.75);
        global.NumLights = firstFlag ? 3 : 6;
        global.LocalViewer = firstFlag;
        global.EnableEmissive = !firstFlag;
        global.EnableDiffuse = firstFlag;
        global.EnableAmbient = !firstFlag;
        global.EnableSpecular = firstFlag;
        global.UseHalfwayVector = !firstFlag;
        global.WriteToUniformBuffer();

        const std::vector<std::uint8_t> bytes =
            ReadUniformBuffer(0, phGetUniformBufferState().phGlobalBlockSize);
        ExpectVector3At(bytes, DriverOffset(program, "GlobalAmbientColor"),
                        global.GlobalAmbientColor);
        EXPECT_EQ(static_cast<std::int32_t>(WordAt(bytes, DriverOffset(program, "NumLights"))),
                  global.NumLights);
        const bool flags[6] = {global.LocalViewer,    global.EnableEmissive,
                               global.EnableDiffuse,  global.EnableAmbient,
                               global.EnableSpecular, global.UseHalfwayVector};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(WordAt(bytes, DriverOffset(program, flagNames[i])), flags[i] ? kTrueWord : 0u)
                << flagNames[i];
        }
    }
}

TEST_F(LumoraDriverLayout, LightMembersLandAtTheOffsetsTheDriverReports) {
    const GLuint program = Registered();
    ASSERT_NE(program, 0u);
    PhongLight light;
    light.IsEnabled = true;
    light.IsAttenuated = false;
    light.IsSpotLight = true;
    light.IsDirectional = false;
    light.Position = Vector3(-5.0, 7.0, 0.5);
    light.AmbientColor = Vector3(0.2, 0.3, 0.4);
    light.DiffuseColor = Vector3(0.7, 0.6, 0.2);
    light.SpecularColor = Vector3(0.6, 0.8, 0.9);
    light.SpotDirection = Vector3(0.0, -0.6, -0.8);
    light.SpotCosCutoff = 0.95f;
    light.SpotExponent = 1.5f;
    light.ConstantAttenuation = 2.0f;
    light.LinearAttenuation = 0.25f;
    light.QuadraticAttenuation = 0.125f;
    const int lightNumber = 5;
    light.WriteToUniformBuffer(lightNumber);

    const PhUniformBufferState state = phGetUniformBufferState();
    const int stride =
        DriverOffset(program, "Lights[1].IsEnabled") - DriverOffset(program, "Lights[0].IsEnabled");
    const std::vector<std::uint8_t> bytes =
        ReadUniformBuffer(state.phLightArrayOffset + lightNumber * stride, stride);
    auto at = [&](const char* member) { return DriverOffset(program, member); };
    EXPECT_EQ(WordAt(bytes, at("Lights[0].IsEnabled")), kTrueWord);
    EXPECT_EQ(WordAt(bytes, at("Lights[0].IsAttenuated")), 0u);
    EXPECT_EQ(WordAt(bytes, at("Lights[0].IsSpotLight")), kTrueWord);
    EXPECT_EQ(WordAt(bytes, at("Lights[0].IsDirectional")), 0u);
    ExpectVector3At(bytes, at("Lights[0].Position"), light.Position);
    ExpectVector3At(bytes, at("Lights[0].AmbientColor"), light.AmbientColor);
    ExpectVector3At(bytes, at("Lights[0].DiffuseColor"), light.DiffuseColor);
    ExpectVector3At(bytes, at("Lights[0].SpecularColor"), light.SpecularColor);
    ExpectVector3At(bytes, at("Lights[0].SpotDirection"), light.SpotDirection);
    EXPECT_EQ(FloatAt(bytes, at("Lights[0].SpotCosCutoff")), 0.95f);
    EXPECT_EQ(FloatAt(bytes, at("Lights[0].SpotExponent")), 1.5f);
    EXPECT_EQ(FloatAt(bytes, at("Lights[0].ConstantAttenuation")), 2.0f);
    EXPECT_EQ(FloatAt(bytes, at("Lights[0].LinearAttenuation")), 0.25f);
    EXPECT_EQ(FloatAt(bytes, at("Lights[0].QuadraticAttenuation")), 0.125f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
