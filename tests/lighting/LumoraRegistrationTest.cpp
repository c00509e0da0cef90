// Lumora with the real driver: the first registration creates the buffer and learns the
// std140 layout; later programs are only bound; the writes land where the shaders read.
//
// Module state lives for the whole process, so every test starts from Registered(), which
// makes the binary's one first registration, with the std140 program, whichever test runs
// first.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "AlternatingGlobalFlags.h"
#include "LightingBlocksGlsl.h"
#include "LumoraStd140.h"
#include "TestProgram.h"
#include "UniformBufferBytes.h"
#include "lighting/Lumora.h"
#include "support/CaptureOutput.h"
#include "support/GlTestContext.h"

namespace {

// Registers programs against a live OpenGL context and compares what Lumora reports with what the
// driver holds: block bindings, buffer ranges, raw buffer bytes and current attribute values. The
// buffer tests first call Registered(), whose static result keeps the outcome of the one
// registration that creates the buffer. After that they may run in any order, since they share the
// buffer but write what they read back. The small helpers set or query one piece of program or
// context state each.
GLuint MakeProgram(const std::string& fragment) {
    const BuiltProgram built = BuildProgram({lighting_glsl::kVertexShader}, {fragment});
    EXPECT_NE(built.program, 0u) << built.log;
    return built.program;
}

// glUniform1i acts on the current program, so it is made current first. Going back to 0 afterwards
// lets a test see whether registration itself changed the current program.
void SetApplyTexture(GLuint program, int value) {
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "applyTexture"), value);
    glUseProgram(0);
}

// The start value -1 differs from both 0 and 1, so a failed query cannot pass for a real setting.
GLint ApplyTexture(GLuint program) {
    GLint value = -1;
    glGetUniformiv(program, glGetUniformLocation(program, "applyTexture"), &value);
    return value;
}

GLint BlockBinding(GLuint program, const char* block) {
    GLint binding = -1;
    glGetActiveUniformBlockiv(program, glGetUniformBlockIndex(program, block),
                              GL_UNIFORM_BLOCK_BINDING, &binding);
    return binding;
}

GLint CurrentProgram() {
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

// Holds what can be observed only around the first registration; the current program, for one,
// changes as soon as another test registers or sets a uniform.
struct FirstRegistration {
    GLuint program = 0;
    bool result = false;
    CapturedOutput output;
    GLint currentProgramAfter = -1;
};

// The binary's first registration: the std140 program with its "applyTexture" set to 1.
const FirstRegistration& Registered() {
    static const FirstRegistration first = [] {
        FirstRegistration r;
        r.program = MakeProgram(lighting_glsl::FragmentShader(lighting_glsl::kLightArrayBlock));
        // Uniforms start at 0 after linking, so without this the later check for 0 would not prove
        // a reset.
        SetApplyTexture(r.program, 1);
        // Guards the premise of the whole binary: nothing may have registered a program earlier in
        // this process.
        EXPECT_FALSE(phGetUniformBufferState().phBufferCreated);
        r.output = CaptureOutput([&] { r.result = phRegisterShaderProgram(r.program); });
        r.currentProgramAfter = CurrentProgram();
        return r;
    }();
    return first;
}

class LumoraRegistration : public GlTest {};

}  // namespace

TEST_F(LumoraRegistration, FirstProgramBindsBothBlocksAndResetsApplyTexture) {
    const FirstRegistration& first = Registered();
    EXPECT_TRUE(first.result);
    EXPECT_EQ(first.output.err, "");
    EXPECT_EQ(first.output.out, "");
    EXPECT_EQ(BlockBinding(first.program, "phGlobal"), 0);
    EXPECT_EQ(BlockBinding(first.program, "phLightArray"), 1);
    EXPECT_EQ(first.currentProgramAfter, static_cast<GLint>(first.program));
    EXPECT_EQ(ApplyTexture(first.program), 0);
}

TEST_F(LumoraRegistration, FirstProgramTeachesTheStd140LayoutOfBothBlocks) {
    Registered();
    const PhUniformBufferState state = phGetUniformBufferState();
    EXPECT_TRUE(state.phBufferCreated);
    // Holds in any test order, because registering a later program leaves the learnt state as it
    // was.
    std140::ExpectLearnt(state);
}

TEST_F(LumoraRegistration, LightBlockStartsAtTheAlignedOffsetAndBothRangesAreBound) {
    Registered();
    const PhUniformBufferState state = phGetUniformBufferState();
    GLint alignment = 0;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    ASSERT_GT(alignment, 0);
    // Together these checks demand the smallest multiple of the alignment that is not below the
    // global block size: for a 48-byte block and an alignment of 256 the light array starts at
    // 256.
    EXPECT_EQ(state.phLightArrayOffset, phAlignedOffset(state.phGlobalBlockSize, alignment));
    EXPECT_EQ(state.phLightArrayOffset % alignment, 0);
    EXPECT_GE(state.phLightArrayOffset, state.phGlobalBlockSize);
    EXPECT_LT(state.phLightArrayOffset, state.phGlobalBlockSize + alignment);

    // glGetBufferParameteriv asks about the buffer at the general target. Binding there leaves the
    // indexed bindings 0 and 1, checked below, unchanged.
    glBindBuffer(GL_UNIFORM_BUFFER, state.phUniformBuffer);
    GLint bufferSize = 0;
    glGetBufferParameteriv(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &bufferSize);
    // The buffer ends with the light array, without slack: a start at 256 and 896 bytes of lights
    // give 1152.
    EXPECT_EQ(bufferSize, state.phLightArrayOffset + state.phLightArrayBlockSize);

    struct Range {
        GLuint binding;
        GLint64 start, size;
    };
    const Range ranges[] = {{0, 0, state.phGlobalBlockSize},
                            {1, state.phLightArrayOffset, state.phLightArrayBlockSize}};
    for (const Range& r : ranges) {
        GLint buffer = 0;
        GLint64 start = -1, size = -1;
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, r.binding, &buffer);
        glGetInteger64i_v(GL_UNIFORM_BUFFER_START, r.binding, &start);
        glGetInteger64i_v(GL_UNIFORM_BUFFER_SIZE, r.binding, &size);
        EXPECT_EQ(static_cast<GLuint>(buffer), state.phUniformBuffer) << "binding " << r.binding;
        EXPECT_EQ(start, r.start) << "binding " << r.binding;
        EXPECT_EQ(size, r.size) << "binding " << r.binding;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LumoraRegistration, SecondProgramIsBoundAndResetWithoutLearningItsLayout) {
    Registered();
    const PhUniformBufferState before = phGetUniformBufferState();
    // A different light-array size: were its layout learnt, the sizes would change and the
    // layout check would complain.
    const GLuint second =
        MakeProgram(lighting_glsl::FragmentShader(lighting_glsl::kLightArrayBlockWithTail));
    SetApplyTexture(second, 1);

    bool result = false;
    const CapturedOutput output = CaptureOutput([&] { result = phRegisterShaderProgram(second); });

    EXPECT_TRUE(result);
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(BlockBinding(second, "phGlobal"), 0);
    EXPECT_EQ(BlockBinding(second, "phLightArray"), 1);
    EXPECT_EQ(ApplyTexture(second), 0);
    EXPECT_EQ(CurrentProgram(), static_cast<GLint>(second));
    const PhUniformBufferState after = phGetUniformBufferState();
    EXPECT_EQ(after.phUniformBuffer, before.phUniformBuffer);
    // The second program's array block is 16 bytes longer, so learning it would turn 896 into 912
    // here.
    EXPECT_EQ(after.phLightArrayBlockSize, before.phLightArrayBlockSize);
    EXPECT_EQ(after.phGlobalBlockSize, before.phGlobalBlockSize);
    EXPECT_EQ(after.phLightArrayOffset, before.phLightArrayOffset);
    // Compares the whole array, including the last entry, which holds the offset of the second
    // light.
    EXPECT_EQ(std::memcmp(after.phLightOffsets, before.phLightOffsets, sizeof after.phLightOffsets),
              0);
    GLint buffer = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 1, &buffer);
    EXPECT_EQ(static_cast<GLuint>(buffer), before.phUniformBuffer);
}

TEST_F(LumoraRegistration, ProgramWithoutLightArrayIsRefusedAndLeftUntouched) {
    Registered();
    const GLuint program = MakeProgram(lighting_glsl::FragmentShaderWithoutLightArray());
    // A fresh block is bound to 0, which is also what registration would set, so 5 is needed to
    // show that the refused program was not touched.
    glUniformBlockBinding(program, glGetUniformBlockIndex(program, "phGlobal"), 5);
    SetApplyTexture(program, 1);

    bool result = true;
    const CapturedOutput output = CaptureOutput([&] { result = phRegisterShaderProgram(program); });

    EXPECT_FALSE(result);
    EXPECT_EQ(output.err, "phRegisterShaderProgram: Required uniform block is missing!\n");
    EXPECT_EQ(BlockBinding(program, "phGlobal"), 5);
    EXPECT_EQ(ApplyTexture(program), 1);
    // SetApplyTexture left no program current, so 0 means the refusal came before the program was
    // put to use.
    EXPECT_EQ(CurrentProgram(), 0);
}

TEST_F(LumoraRegistration, GlobalRecordReadsBackWithFlagsAsAllOnesOrZero) {
    Registered();
    for (bool firstFlag : {true, false}) {
        SCOPED_TRACE(firstFlag ? "LocalViewer true" : "LocalViewer false");
        PhongGlobal global = AlternatingFlags(firstFlag);
        global.GlobalAmbientColor = Vector3(0.1, 0.25, 1.0 / 3.0);
        global.NumLights = firstFlag ? 4 : 7;
        global.WriteToUniformBuffer();

        const std::vector<std::uint8_t> bytes =
            ReadUniformBuffer(0, phGetUniformBufferState().phGlobalBlockSize);
        ExpectVector3At(bytes, 0, global.GlobalAmbientColor);
        EXPECT_EQ(static_cast<std::int32_t>(WordAt(bytes, 12)), global.NumLights);
        for (int i = 0; i < 6; ++i) {
            // Flags start at byte 16 and take 4 bytes each, so index 5 lies at 36. This relies on
            // kGlobalFlags being in the block's declaration order.
            EXPECT_EQ(WordAt(bytes, 16 + 4 * i), global.*kGlobalFlags[i].member ? kTrueWord : 0u)
                << kGlobalFlags[i].name;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LumoraRegistration, WritingALightChangesOnlyItsOwnElement) {
    Registered();
    const PhUniformBufferState state = phGetUniformBufferState();
    const int bufferSize = state.phLightArrayOffset + state.phLightArrayBlockSize;

    const PhongLight light = SampleLight();
    // Covers the last, the first and a middle element; light 7 ends exactly at the end of the
    // buffer.
    for (int lightNumber : {7, 0, 3}) {
        SCOPED_TRACE("light " + std::to_string(lightNumber));
        // Refilled for each light, or the previous light's bytes would count as changes outside.
        // It also overwrites the global record, so a test that reads that record must write it
        // first.
        const std::vector<std::uint8_t> filler(static_cast<size_t>(bufferSize), 0x5A);
        glBindBuffer(GL_UNIFORM_BUFFER, state.phUniformBuffer);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, bufferSize, filler.data());

        light.WriteToUniformBuffer(lightNumber);

        const std::vector<std::uint8_t> bytes = ReadUniformBuffer(0, bufferSize);
        // With the array at 256, light 3 covers bytes 592 to 703, and end is 704, one past the
        // last.
        const int first = state.phLightArrayOffset + lightNumber * std140::kLightStride;
        const int end = first + std140::kLightStride;
        // Counting first gives one failure message instead of one for each stray byte.
        int changedOutside = 0;
        for (int i = 0; i < bufferSize; ++i) {
            if ((i < first || i >= end) && bytes[static_cast<size_t>(i)] != 0x5A) {
                ++changedOutside;
            }
        }
        EXPECT_EQ(changedOutside, 0);
        ExpectLightAt(bytes, first, std140::kLightOffsets, light);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LumoraRegistration, MaterialSetsTheCurrentValuesOfAttributesThreeToEight) {
    struct Case {
        bool shaderFlag;
        float exponent;
    };
    // Both the exponent and the flag change between the cases, so a value kept from the first
    // fails in the second.
    for (const Case c : {Case{false, 40.0f}, Case{true, 0.0f}}) {
        SCOPED_TRACE(c.shaderFlag ? "ShaderFlag true" : "ShaderFlag false");
        PhongMaterial material;
        material.EmissiveColor = Vector3(0.7, 0.7, 0.2);
        material.AmbientColor = Vector3(0.3, 0.1, 0.0);
        material.DiffuseColor = Vector3(0.4, 0.5, 0.6);
        material.SpecularColor = Vector3(0.9, 0.8, 1.0 / 3.0);
        material.SpecularExponent = c.exponent;
        material.ShaderFlag = c.shaderFlag;
        material.WriteToVertexAttribs();

        const Vector3 colours[4] = {material.EmissiveColor, material.AmbientColor,
                                    material.DiffuseColor, material.SpecularColor};
        for (GLuint location = 3; location <= 8; ++location) {
            float value[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
            glGetVertexAttribfv(location, GL_CURRENT_VERTEX_ATTRIB, value);
            // OpenGL fills components that are not supplied with 0, 0 and 1 for y, z and w, hence
            // these defaults.
            float expected[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            if (location <= 6) {
                // Locations 3 to 6 map to colours[0] to colours[3]. The expected floats come from
                // the same double values, so 1/3 is compared after rounding.
                colours[location - 3].CopyToFloats(expected);
            } else {
                expected[0] = location == 7 ? c.exponent : (c.shaderFlag ? 1.0f : 0.0f);
            }
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(value[i], expected[i]) << "location " << location << ", component " << i;
            }
        }
    }
}
