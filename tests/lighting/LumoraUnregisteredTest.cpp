// Lumora before any program has both lighting blocks: a refused first program creates no
// buffer, and the writes make no OpenGL call at all. No test here registers a complete
// program, so the module never leaves that state in this binary.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LightingBlocksGlsl.h"
#include "TestProgram.h"
#include "lighting/Lumora.h"
#include "support/CaptureOutput.h"
#include "support/GlTestContext.h"

namespace {

// Drives Lumora in its starting state and checks both its return values and the OpenGL state
// around it. Each test first puts recognisable values where a stray call would land: binding 5, a
// uniform set to 1, a filled buffer. It then calls Lumora and reads them back. The module's state
// belongs to the whole process, so the tests depend on no registration having succeeded before
// them.
class LumoraUnregistered : public GlTest {};

GLint BlockBinding(GLuint program, const char* block) {
    GLint binding = -1;
    glGetActiveUniformBlockiv(program, glGetUniformBlockIndex(program, block),
                              GL_UNIFORM_BLOCK_BINDING, &binding);
    return binding;
}

// Indexing Lights with applyTexture keeps that uniform active. A linker may drop an unused one,
// and its location would then be -1.
const std::string kFragmentWithoutGlobal =
    "#version 330 core\n" + lighting_glsl::kLightStruct + lighting_glsl::kLightArrayBlock + R"(
uniform int applyTexture;
out vec4 fragmentColor;
void main() { fragmentColor = vec4(Lights[applyTexture].Position, 1.0); }
)";

}  // namespace

TEST_F(LumoraUnregistered, FirstProgramMissingABlockIsRefusedUntouchedAndMakesNoBuffer) {
    struct Case {
        const char* what;
        std::string fragment;
        const char* presentBlock;
    };
    const Case cases[] = {
        {"without phLightArray", lighting_glsl::FragmentShaderWithoutLightArray(), "phGlobal"},
        {"without phGlobal", kFragmentWithoutGlobal, "phLightArray"},
    };
    // The second program meets the module as the first refusal left it, so this also shows that a
    // refusal does not count as the first registration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BuiltProgram built = BuildProgram({lighting_glsl::kVertexShader}, {c.fragment});
        ASSERT_NE(built.program, 0u) << built.log;
        const GLuint program = built.program;
        // Block bindings start at 0, so 5 can only survive if registration leaves the binding
        // alone.
        glUniformBlockBinding(program, glGetUniformBlockIndex(program, c.presentBlock), 5);
        // glUniform1i writes to the current program, so the program is made current for it. It is
        // released afterwards so that the later check for 0 means something.
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "applyTexture"), 1);
        glUseProgram(0);

        // Starts as true so that the false expected below must come from the call.
        bool result = true;
        const CapturedOutput output =
            CaptureOutput([&] { result = phRegisterShaderProgram(program); });

        EXPECT_FALSE(result);
        EXPECT_EQ(output.err, "phRegisterShaderProgram: Required uniform block is missing!\n");
        EXPECT_EQ(BlockBinding(program, c.presentBlock), 5);
        GLint applyTexture = -1;
        glGetUniformiv(program, glGetUniformLocation(program, "applyTexture"), &applyTexture);
        EXPECT_EQ(applyTexture, 1);
        GLint current = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, 0);

        const PhUniformBufferState state = phGetUniformBufferState();
        EXPECT_FALSE(state.phBufferCreated);
        EXPECT_EQ(state.phUniformBuffer, 0u);
        GLint bound = -1;
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 0, &bound);
        EXPECT_EQ(bound, 0);
    }
}

TEST_F(LumoraUnregistered, WritesWithoutABufferMakeNoOpenGlCall) {
    // Someone else's uniform buffer, bound everywhere a write could reach.
    GLuint other = 0;
    glGenBuffers(1, &other);
    glBindBuffer(GL_UNIFORM_BUFFER, other);
    // A nonzero pattern also reveals written zeros, such as a false flag. The size leaves room:
    // with the light array at offset 256, eight lights of 112 bytes would end at 1152.
    const std::vector<std::uint8_t> filler(2048, 0x5A);
    glBufferData(GL_UNIFORM_BUFFER, 2048, filler.data(), GL_STATIC_DRAW);
    // glBindBufferBase also replaces the general GL_UNIFORM_BUFFER binding, so unrelated has to be
    // bound after both of these calls.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, other);
    glBindBufferBase(GL_UNIFORM_BUFFER, 1, other);
    GLuint unrelated = 0;  // bound last, so a stray bind of `other` would show
    glGenBuffers(1, &unrelated);
    glBindBuffer(GL_UNIFORM_BUFFER, unrelated);

    PhongGlobal global;
    global.NumLights = 3;
    global.WriteToUniformBuffer();
    PhongLight light;
    light.IsEnabled = true;
    light.WriteToUniformBuffer(0);
    light.WriteToUniformBuffer(7);

    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint bound = 0;
    glGetIntegerv(GL_UNIFORM_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), unrelated);
    std::vector<std::uint8_t> bytes(2048);
    // Reading back needs its own bind, so this must follow the check that unrelated is still
    // bound.
    glBindBuffer(GL_UNIFORM_BUFFER, other);
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, 2048, bytes.data());
    EXPECT_EQ(bytes, filler);
    glDeleteBuffers(1, &unrelated);
    // Deleting a buffer also resets its bindings in the current context, so points 0 and 1 do not
    // carry it into another test.
    glDeleteBuffers(1, &other);
}
