// Lumora learns where each block member lies from the driver, not from the order of the
// records: the first program here declares every member of both blocks in another order and
// with the shared layout, and each written value must sit at the offset that the driver
// reports for its member. One binary, because this must be the first registration.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AlternatingGlobalFlags.h"
#include "LightingBlocksGlsl.h"
#include "TestProgram.h"
#include "UniformBufferBytes.h"
#include "lighting/Lumora.h"
#include "support/CaptureOutput.h"
#include "support/GlTestContext.h"

namespace {

// Checks a learnt layout end to end: a program with shuffled block members is registered, a record
// is written through its own method, and the buffer is read back and compared at offsets asked of
// OpenGL. Both tests share the single program held by the fixture, and registration has to come
// before the first write, since that is when the layout is learnt. The shared layout keeps unused
// members active, so even those that main() does not read have an index and an offset.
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
    // The blocks have no instance name, so members are looked up bare, as "NumLights" or
    // "Lights[0].Position". An unknown name yields GL_INVALID_INDEX, and the offset then stays at
    // -1.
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
        // The static local runs the lambda once per process, whichever test comes first. EXPECT is
        // used because ASSERT cannot return from a function with a result, so callers must check
        // for 0 themselves.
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
    // In record order this member would lie at 0, and an offset of 0 would mean the test could not
    // tell a learnt layout from an assumed one.
    ASSERT_NE(DriverOffset(program, "GlobalAmbientColor"), 0) << "the order really differs";
    for (bool firstFlag : {true, false}) {
        SCOPED_TRACE(firstFlag ? "LocalViewer true" : "LocalViewer false");
        PhongGlobal global = AlternatingFlags(firstFlag);
        global.GlobalAmbientColor = Vector3(0.1, 0.25, 0.75);
        // The count differs between the passes, so a value left over from the first pass cannot
        // satisfy the second.
        global.NumLights = firstFlag ? 3 : 6;
        global.WriteToUniformBuffer();

        const std::vector<std::uint8_t> bytes =
            ReadUniformBuffer(0, phGetUniformBufferState().phGlobalBlockSize);
        ExpectVector3At(bytes, DriverOffset(program, "GlobalAmbientColor"),
                        global.GlobalAmbientColor);
        EXPECT_EQ(static_cast<std::int32_t>(WordAt(bytes, DriverOffset(program, "NumLights"))),
                  global.NumLights);
        for (const GlobalFlag& flag : kGlobalFlags) {
            // The member access binds before the pointer-to-member operator, so this reads the
            // field of global that flag.member points to.
            EXPECT_EQ(WordAt(bytes, DriverOffset(program, flag.name)),
                      global.*flag.member ? kTrueWord : 0u)
                << flag.name;
        }
    }
}

TEST_F(LumoraDriverLayout, LightMembersLandAtTheOffsetsTheDriverReports) {
    const GLuint program = Registered();
    ASSERT_NE(program, 0u);
    const PhongLight light = SampleLight();
    // A nonzero index makes the stride count; for light 0 a wrong stride would go unnoticed.
    const int lightNumber = 5;
    light.WriteToUniformBuffer(lightNumber);

    const PhUniformBufferState state = phGetUniformBufferState();
    // The same member in two neighbouring elements lies exactly one stride apart, whatever its
    // place within the struct.
    const int stride =
        DriverOffset(program, "Lights[1].IsEnabled") - DriverOffset(program, "Lights[0].IsEnabled");
    // Only element 5 is read, so its first byte is bytes[0] and the offsets taken from Lights[0]
    // apply with base 0.
    const std::vector<std::uint8_t> bytes =
        ReadUniformBuffer(state.phLightArrayOffset + lightNumber * stride, stride);
    // The order must match std140::kLightOffsets, which the registration test hands to the same
    // ExpectLightAt, because values and offsets are paired by index.
    const char* const members[14] = {
        "IsEnabled",         "IsAttenuated",        "IsSpotLight",  "IsDirectional",
        "Position",          "AmbientColor",        "DiffuseColor", "SpecularColor",
        "SpotDirection",     "SpotCosCutoff",       "SpotExponent", "ConstantAttenuation",
        "LinearAttenuation", "QuadraticAttenuation"};
    int offsets[14];
    for (int i = 0; i < 14; ++i) {
        offsets[i] = DriverOffset(program, std::string("Lights[0].") + members[i]);
    }
    ExpectLightAt(bytes, 0, offsets, light);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
