// Lumora: registering shader programs, the uniform buffer of the lighting blocks, and the
// writes of the lighting records.
#include "lighting/Lumora.h"

#include <cstdio>    // std::fprintf
#include <iterator>  // std::size

#include "common/Assert.h"
#include "common/VertexAttribLocations.h"
#include "lighting/UniformBlockScratch.h"

namespace {

constexpr GLuint phGlobalBinding = 0;
constexpr GLuint phLightArrayBinding = 1;

// Uniform-buffer state, learnt once from the first program that has both blocks.
bool phBufferCreated = false;
GLuint phUniformBuffer = 0;
int phGlobalBlockSize = 0;
int phLightArrayBlockSize = 0;
int phLightArrayOffset = 0;
int phLightStride = 0;
// Offsets are queried straight into these arrays: a failed query leaves them as they were.
GLint phGlobalOffsets[phNumGlobalMembers] = {};
GLint phLightOffsets[phNumLightNames] = {};

// The name tables fix the lengths of the offset tables (Lumora.h); the member enums below
// index both, so all three must list the same members in the same order.
const char* const phGlobalNames[] = {"GlobalAmbientColor", "NumLights",       "LocalViewer",
                                     "EnableEmissive",     "EnableDiffuse",   "EnableAmbient",
                                     "EnableSpecular",     "UseHalfwayVector"};

const char* const phLightNames[] = {"Lights[0].IsEnabled",         "Lights[0].IsAttenuated",
                                    "Lights[0].IsSpotLight",       "Lights[0].IsDirectional",
                                    "Lights[0].Position",          "Lights[0].AmbientColor",
                                    "Lights[0].DiffuseColor",      "Lights[0].SpecularColor",
                                    "Lights[0].SpotDirection",     "Lights[0].SpotCosCutoff",
                                    "Lights[0].SpotExponent",      "Lights[0].ConstantAttenuation",
                                    "Lights[0].LinearAttenuation", "Lights[0].QuadraticAttenuation",
                                    "Lights[1].IsEnabled"};

static_assert(std::size(phGlobalNames) == phNumGlobalMembers && gNumMembers == phNumGlobalMembers,
              "phGlobalNames, PhGlobalMember and phNumGlobalMembers must agree");
static_assert(std::size(phLightNames) == phNumLightNames && lNumNames == phNumLightNames,
              "phLightNames, PhLightMember and phNumLightNames must agree");

// Reads the byte offsets of the named block members into `offsets`, one per name.
template <int count>
void QueryMemberOffsets(GLuint program, const char* const (&names)[count],
                        GLint (&offsets)[count]) {
    GLuint indices[count];
    glGetUniformIndices(program, count, names, indices);
    glGetActiveUniformsiv(program, count, indices, GL_UNIFORM_OFFSET, offsets);
}

// Creates the buffer, binds its two ranges and learns the layout; false when the light
// array is not phMaxNumLights elements of one stride.
bool CreateUniformBuffer(GLuint program, GLuint globalIndex, GLuint lightArrayIndex) {
    glGetActiveUniformBlockiv(program, globalIndex, GL_UNIFORM_BLOCK_DATA_SIZE, &phGlobalBlockSize);
    glGetActiveUniformBlockiv(program, lightArrayIndex, GL_UNIFORM_BLOCK_DATA_SIZE,
                              &phLightArrayBlockSize);

    glGenBuffers(1, &phUniformBuffer);
    glBindBuffer(GL_UNIFORM_BUFFER, phUniformBuffer);
    GLint alignment = 1;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    phLightArrayOffset = phAlignedOffset(phGlobalBlockSize, alignment);
    glBufferData(GL_UNIFORM_BUFFER, phLightArrayOffset + phLightArrayBlockSize, nullptr,
                 GL_STATIC_DRAW);
    glBindBufferRange(GL_UNIFORM_BUFFER, phGlobalBinding, phUniformBuffer, 0, phGlobalBlockSize);
    glBindBufferRange(GL_UNIFORM_BUFFER, phLightArrayBinding, phUniformBuffer, phLightArrayOffset,
                      phLightArrayBlockSize);

    QueryMemberOffsets(program, phGlobalNames, phGlobalOffsets);
    QueryMemberOffsets(program, phLightNames, phLightOffsets);
    phLightStride = phLightOffsets[lNextLightIsEnabled] - phLightOffsets[lIsEnabled];

    if (phLightStride * phMaxNumLights == phLightArrayBlockSize) {
        return true;
    }
    std::fprintf(stderr, "Lumora: Likely error in layout with shaders.\n");
    return false;
}

// Uploads a scratch block to `offset` in the uniform buffer.
void Upload(int offset, const UniformBlockScratch& scratch) {
    glBindBuffer(GL_UNIFORM_BUFFER, phUniformBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, offset, scratch.Size(), scratch.Data());
}

}  // namespace

int phAlignedOffset(int size, int alignment) {
    return ((size - 1) / alignment + 1) * alignment;
}

bool phRegisterShaderProgram(GLuint program) {
    const GLuint globalIndex = glGetUniformBlockIndex(program, "phGlobal");
    const GLuint lightArrayIndex = glGetUniformBlockIndex(program, "phLightArray");
    if (globalIndex == GL_INVALID_INDEX || lightArrayIndex == GL_INVALID_INDEX) {
        std::fprintf(stderr, "phRegisterShaderProgram: Required uniform block is missing!\n");
        return false;
    }
    glUniformBlockBinding(program, globalIndex, phGlobalBinding);
    glUniformBlockBinding(program, lightArrayIndex, phLightArrayBinding);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "applyTexture"), 0);

    // Every program shares the first one's layout, so it is learnt only once.
    if (phBufferCreated) {
        return true;
    }
    phBufferCreated = true;
    return CreateUniformBuffer(program, globalIndex, lightArrayIndex);
}

void phForgetUniformBuffer() {
    if (phBufferCreated) {
        glDeleteBuffers(1, &phUniformBuffer);
    }
    phBufferCreated = false;
    phUniformBuffer = 0;
    phGlobalBlockSize = phLightArrayBlockSize = phLightArrayOffset = phLightStride = 0;
    for (GLint& offset : phGlobalOffsets) {
        offset = 0;
    }
    for (GLint& offset : phLightOffsets) {
        offset = 0;
    }
}

// The writes below skip every OpenGL call while no buffer exists (no program has both
// blocks yet). After a failed layout check they still run, but a member whose learnt offset
// does not fit inside the scratch block is left out (UniformBlockScratch), and a light
// element that would not lie wholly inside the buffer (a light block shorter than
// phMaxNumLights elements) is not uploaded: no write ever reaches past the buffer's end.

void PhongGlobal::WriteToUniformBuffer() const {
    if (!phBufferCreated) {
        return;
    }
    UniformBlockScratch block(phGlobalBlockSize);
    block.PutVector3(phGlobalOffsets[gGlobalAmbientColor], GlobalAmbientColor);
    block.PutInt(phGlobalOffsets[gNumLights], NumLights);
    block.PutBool(phGlobalOffsets[gLocalViewer], LocalViewer);
    block.PutBool(phGlobalOffsets[gEnableEmissive], EnableEmissive);
    block.PutBool(phGlobalOffsets[gEnableDiffuse], EnableDiffuse);
    block.PutBool(phGlobalOffsets[gEnableAmbient], EnableAmbient);
    block.PutBool(phGlobalOffsets[gEnableSpecular], EnableSpecular);
    block.PutBool(phGlobalOffsets[gUseHalfwayVector], UseHalfwayVector);
    Upload(0, block);
}

void PhongLight::WriteToUniformBuffer(int lightNumber) const {
    // The condition's text is what a failed check reports: keep it as written.
    // clang-format off
    PH_ASSERT("Lumora", 0<=lightNumber && lightNumber < phMaxNumLights);
    // clang-format on
    // In 64 bits, so that a wild stride cannot wrap round and pass the check.
    const long long elementOffset =
        phLightArrayOffset + static_cast<long long>(lightNumber) * phLightStride;
    const long long bufferEnd = static_cast<long long>(phLightArrayOffset) + phLightArrayBlockSize;
    if (!phBufferCreated || phLightStride <= 0 || elementOffset + phLightStride > bufferEnd) {
        return;
    }
    // Element n is element 0 moved by n strides, so the element-0 offsets serve for all.
    UniformBlockScratch element(phLightStride);
    element.PutBool(phLightOffsets[lIsEnabled], IsEnabled);
    element.PutBool(phLightOffsets[lIsAttenuated], IsAttenuated);
    element.PutBool(phLightOffsets[lIsSpotLight], IsSpotLight);
    element.PutBool(phLightOffsets[lIsDirectional], IsDirectional);
    element.PutVector3(phLightOffsets[lPosition], Position);
    element.PutVector3(phLightOffsets[lAmbientColor], AmbientColor);
    element.PutVector3(phLightOffsets[lDiffuseColor], DiffuseColor);
    element.PutVector3(phLightOffsets[lSpecularColor], SpecularColor);
    element.PutVector3(phLightOffsets[lSpotDirection], SpotDirection);
    element.PutFloat(phLightOffsets[lSpotCosCutoff], SpotCosCutoff);
    element.PutFloat(phLightOffsets[lSpotExponent], SpotExponent);
    element.PutFloat(phLightOffsets[lConstantAttenuation], ConstantAttenuation);
    element.PutFloat(phLightOffsets[lLinearAttenuation], LinearAttenuation);
    element.PutFloat(phLightOffsets[lQuadraticAttenuation], QuadraticAttenuation);
    Upload(static_cast<int>(elementOffset), element);
}

void PhongLight::SetPositionFromWorld(const Matrix4& viewMatrix, const Vector3& worldPosition) {
    Position = worldPosition;
    viewMatrix.TransformPoint(Position);
    IsDirectional = false;
}

void PhongMaterial::WriteToVertexAttribs() const {
    using namespace VertexAttribLocation;
    float colour[3];
    EmissiveColor.CopyToFloats(colour);
    glVertexAttrib3fv(kEmissiveColor, colour);
    AmbientColor.CopyToFloats(colour);
    glVertexAttrib3fv(kAmbientColor, colour);
    DiffuseColor.CopyToFloats(colour);
    glVertexAttrib3fv(kDiffuseColor, colour);
    SpecularColor.CopyToFloats(colour);
    glVertexAttrib3fv(kSpecularColor, colour);
    glVertexAttrib1f(kSpecularExponent, SpecularExponent);
    glVertexAttrib1f(kShaderFlag, ShaderFlag ? 1.0f : 0.0f);
}

PhUniformBufferState phGetUniformBufferState() {
    PhUniformBufferState state{phBufferCreated,
                               phUniformBuffer,
                               phGlobalBlockSize,
                               phLightArrayBlockSize,
                               phLightArrayOffset,
                               phLightStride,
                               {},
                               {}};
    for (int i = 0; i < phNumGlobalMembers; ++i) {
        state.phGlobalOffsets[i] = phGlobalOffsets[i];
    }
    for (int i = 0; i < phNumLightNames; ++i) {
        state.phLightOffsets[i] = phLightOffsets[i];
    }
    return state;
}
