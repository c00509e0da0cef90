// Lumora when the first program's light array is not eight light strides long: the layout
// check complains once, the buffer stays, and later programs are accepted unchecked. One test
// only, because this must be the binary's first registration.
#include <gtest/gtest.h>

#include "LightingBlocksGlsl.h"
#include "LumoraStd140.h"
#include "TestProgram.h"
#include "lighting/Lumora.h"
#include "support/CaptureOutput.h"
#include "support/GlTestContext.h"

class LumoraLayoutMismatch : public GlTest {};

TEST_F(LumoraLayoutMismatch, LightArrayNotEightStridesLongIsReportedAndLaterProgramsPass) {
    const BuiltProgram withTail =
        BuildProgram({lighting_glsl::kVertexShader},
                     {lighting_glsl::FragmentShader(lighting_glsl::kLightArrayBlockWithTail)});
    ASSERT_NE(withTail.program, 0u) << withTail.log;

    bool result = true;
    CapturedOutput output =
        CaptureOutput([&] { result = phRegisterShaderProgram(withTail.program); });

    EXPECT_FALSE(result);
    EXPECT_EQ(output.err, "Lumora: Likely error in layout with shaders.\n");
    const PhUniformBufferState state = phGetUniformBufferState();
    EXPECT_TRUE(state.phBufferCreated);
    EXPECT_NE(state.phUniformBuffer, 0u);
    EXPECT_EQ(state.phLightStride, std140::kLightStride);
    EXPECT_EQ(state.phLightArrayBlockSize, std140::kLightArraySize + 16);  // the vec4 tail

    // The blocks were bound before the check, and the buffer is usable as learnt.
    GLint binding = -1;
    glGetActiveUniformBlockiv(withTail.program,
                              glGetUniformBlockIndex(withTail.program, "phLightArray"),
                              GL_UNIFORM_BLOCK_BINDING, &binding);
    EXPECT_EQ(binding, 1);
    PhongLight light;
    light.IsEnabled = true;
    light.WriteToUniformBuffer(7);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const BuiltProgram matching =
        BuildProgram({lighting_glsl::kVertexShader},
                     {lighting_glsl::FragmentShader(lighting_glsl::kLightArrayBlock)});
    ASSERT_NE(matching.program, 0u) << matching.log;
    output = CaptureOutput([&] { result = phRegisterShaderProgram(matching.program); });
    EXPECT_TRUE(result);
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(phGetUniformBufferState().phLightArrayBlockSize, std140::kLightArraySize + 16);
}
