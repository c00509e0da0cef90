// Lumora when the first program's light array holds fewer than phMaxNumLights lights: the
// layout check complains, and later light writes never reach past the end of the buffer, whose
// size was taken from that short block. One test only, because this must be the binary's
// first registration.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LightingBlocksGlsl.h"
#include "LumoraStd140.h"
#include "TestProgram.h"
#include "UniformBufferBytes.h"
#include "lighting/Lumora.h"
#include "support/CaptureOutput.h"
#include "support/GlTestContext.h"

class LumoraShortLightArray : public GlTest {};

TEST_F(LumoraShortLightArray, LightsPastTheShortBlockAreNotWrittenAndTheOthersAre) {
    const BuiltProgram twoLights =
        BuildProgram({lighting_glsl::kVertexShader},
                     {lighting_glsl::FragmentShader(lighting_glsl::kLightArrayBlockOfTwo)});
    ASSERT_NE(twoLights.program, 0u) << twoLights.log;
    bool result = true;
    const CapturedOutput output =
        CaptureOutput([&] { result = phRegisterShaderProgram(twoLights.program); });
    EXPECT_FALSE(result);
    EXPECT_EQ(output.err, "Lumora: Likely error in layout with shaders.\n");
    const PhUniformBufferState state = phGetUniformBufferState();
    ASSERT_EQ(state.phLightStride, std140::kLightStride);
    ASSERT_EQ(state.phLightArrayBlockSize, 2 * std140::kLightStride);
    const int bufferSize = state.phLightArrayOffset + state.phLightArrayBlockSize;

    PhongLight light;
    light.IsEnabled = true;
    light.Position = Vector3(1.0, 2.0, 3.0);
    // Lights 2 to 7 lie past the end: nothing is sent, so OpenGL has nothing to refuse.
    for (int lightNumber = 0; lightNumber < phMaxNumLights; ++lightNumber) {
        light.WriteToUniformBuffer(lightNumber);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "light " << lightNumber;
    }
    // Lights 0 and 1 fit and arrive.
    const std::vector<std::uint8_t> bytes = ReadUniformBuffer(0, bufferSize);
    for (int lightNumber : {0, 1}) {
        const int first = state.phLightArrayOffset + lightNumber * std140::kLightStride;
        EXPECT_EQ(WordAt(bytes, first + std140::kLightOffsets[0]), kTrueWord);
        ExpectVector3At(bytes, first + std140::kLightOffsets[4], light.Position);
    }
}
