// The probe's offscreen pass and its read-back.
#include "app/probe/ProbePass.h"

#include <array>
#include <vector>

#include "app/scene/DemoGlobals.h"
#include "app/scene/GlErrorReport.h"
#include "app/scene/SceneDrawing.h"
#include "app/scene/SceneSetup.h"
#include "app/scene/ShadingModels.h"
#include "shader/GlShaderMgr.h"

namespace {

constexpr int kTargetSize = 2;  // the rasteriser's 2 x 2 group of pixels
// The number of outputs in the probe's fragment shader; colour_ in ProbePass has the same length,
// and Read relies on the same order of targets.
constexpr int kTargetCount = 4;

// This has to be the name on the #beginglsl line of the text below, because the block is looked up
// and compiled by it.
const char* const kProbeBlockName = "fragmentShader_Probe";
// The probe's fragment shader, joined with a texturing block (applyTextureMap or
// MyProcTextureDemo), which defines applyTexturing and reads theTexCoords.
const char* const kProbeBlockText = R"(
#beginglsl fragmentshader fragmentShader_Probe
#version 140
#extension GL_ARB_explicit_attrib_location : require
// Inputs, from the per-pixel vertex shader, vertexShader_PhongPhong.
in vec3 mvPosition;
in vec3 mvNormal;
in vec2 theTexCoords;
uniform float probeObjectId;  // the part drawn, a SceneObject number
// Outputs, one float target each.
layout(location = 0) out vec4 probePosition;   // eye coordinates, and the part
layout(location = 1) out vec4 probeNormal;     // as interpolated, and 1 for the front side
layout(location = 2) out vec4 probeTexture;    // the texturing step's factor
layout(location = 3) out vec4 probeTexCoords;
vec4 applyTexturing(vec3 litColor, vec3 specularPart);
void main() {
    probePosition = vec4(mvPosition, probeObjectId);
    probeNormal = vec4(mvNormal, gl_FrontFacing ? 1.0 : 0.0);
    probeTexture = applyTexturing(vec3(1.0), vec3(0.0));
    probeTexCoords = vec4(theTexCoords, 0.0, 1.0);
}
#endglsl
)";

// What the observer learns of each part as the pass draws it.
struct PartDraw {
    Matrix4 modelview;
    PhongMaterial material;
};
// Indexed by the SceneObject number, with slot 0 for None. Draw fills it through ObservePart, and
// Read then picks the entry whose number it found in the pixel. A part drawn twice in a pass would
// keep only its last draw.
std::array<PartDraw, numSceneObjects + 1> partDraws;

void ObservePart(SceneObject object, const Matrix4& modelview, const PhongMaterial& material) {
    partDraws[static_cast<size_t>(object)] = {modelview, material};
    GLint program = 0;
    // The scene's drawing switches between the textured and the procedural program, so the one in
    // use is asked for at each part. The number must go to that program before the part is drawn,
    // or its pixels would carry the number of an earlier part.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glUniform1f(glGetUniformLocation(static_cast<GLuint>(program), "probeObjectId"),
                static_cast<float>(object));
}

bool BlockLoaded() {
    for (const GlShaderMgr::ShaderRecord& record : GlShaderMgr::Records()) {
        if (record.name == kProbeBlockName) {
            return true;
        }
    }
    return false;
}

// The projection of the 2 x 2 block from pixel (x0, y0): the window's projection, shifted and
// scaled so that the block fills the clip square, one window pixel per target pixel.
Matrix4 BlockProjection(int x0, int y0) {
    // The block's centre in normalised device coordinates, which is the corner its four pixels
    // share. With windowWidth = 800 and x0 = 400 it is 2 * 401 / 800 - 1 = 0.0025; the scale is
    // 400 and the shift -1, so the window's edges at 400 and 402 (0 and 0.005) land on -1 and 1.
    const double centreX = 2.0 * (x0 + 1) / windowWidth - 1.0;
    const double centreY = 2.0 * (y0 + 1) / windowHeight - 1.0;
    Matrix4 block;
    block.m[0] = windowWidth / 2.0;
    block.m[5] = windowHeight / 2.0;
    block.m[10] = 1.0;
    block.m[15] = 1.0;
    block.m[12] = -centreX * windowWidth / 2.0;
    block.m[13] = -centreY * windowHeight / 2.0;
    // The block's matrix stands to the left of the projection, so it acts on clip coordinates. Its
    // shift is multiplied by w there and survives the perspective division as a plain shift. Depth
    // is left as the window has it.
    block.PostMultiply(projMatrix);
    return block;
}

}  // namespace

bool ProbePass::MakeTarget(std::string& problem) {
    // The target is made once and kept until Release sets fbo_ back to 0. Whether it was complete
    // is remembered too, so a later call gives the same answer without asking OpenGL again.
    if (fbo_ == 0) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(kTargetCount, colour_);
        glGenRenderbuffers(1, &depth_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        GLenum drawBuffers[kTargetCount];
        for (int i = 0; i < kTargetCount; ++i) {
            glBindRenderbuffer(GL_RENDERBUFFER, colour_[i]);
            // Float storage keeps eye coordinates, negative components and part numbers as
            // written; a normalised format would clamp them to its range.
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA32F, kTargetSize, kTargetSize);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER,
                                      colour_[i]);
            drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kTargetSize, kTargetSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        // A new framebuffer draws to its first colour attachment only. This setting belongs to the
        // framebuffer object, so it needs to be made just once, while fbo_ is bound.
        glDrawBuffers(kTargetCount, drawBuffers);
        targetComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    if (!targetComplete_) {
        problem =
            "The probe needs float colour targets, which this OpenGL cannot draw into "
            "(in a browser: the extension EXT_color_buffer_float).";
    }
    return targetComplete_;
}

bool ProbePass::MakePrograms(std::string& problem) {
    // The name of the demo's textured per-pixel program stands for the whole build: when it
    // differs from builtBeside_, the probe's programs are out of date.
    const GLuint demoProgram = stagePrograms[static_cast<int>(LightingStage::PerPixel)].textured;
    if (demoProgram != builtBeside_) {
        // The demo's programs were rebuilt (or the probe's never built beside them): the
        // store holds the blocks they were built from; the probe's own block goes in once
        // more. A build that fails is not tried again, and so not reported again, until the
        // demo's programs change.
        glDeleteProgram(textured_);
        glDeleteProgram(procedural_);
        glDeleteShader(texturedShader_);
        glDeleteShader(proceduralShader_);
        textured_ = procedural_ = texturedShader_ = proceduralShader_ = 0;
        // Noted before the build rather than after it, so that a failed build counts as done for
        // this demo program.
        builtBeside_ = demoProgram;
        if (!BlockLoaded()) {
            GlShaderMgr::LoadShaderText("the probe's pass", kProbeBlockText);
        }
        const std::vector<const char*>& vertex = BlocksOfStage(LightingStage::PerPixel).vertex;
        const char* const textured[] = {kProbeBlockName, "applyTextureMap"};
        const char* const procedural[] = {kProbeBlockName, "MyProcTextureDemo"};
        // Held in a local variable and not in a member, because it belongs to the store: neither
        // this method nor Release may delete it.
        const GLuint vertexShader =  // the demo's own, which the store hands out again
            GlShaderMgr::CompileShader(static_cast<int>(vertex.size()), vertex.data());
        texturedShader_ = GlShaderMgr::CompileShader(2, textured);
        proceduralShader_ = GlShaderMgr::CompileShader(2, procedural);
        const GLuint texturedPair[] = {vertexShader, texturedShader_};
        const GLuint proceduralPair[] = {vertexShader, proceduralShader_};
        textured_ = GlShaderMgr::LinkProgram(2, texturedPair);
        procedural_ = GlShaderMgr::LinkProgram(2, proceduralPair);
    }
    // This also catches a failure of an earlier call, when the block above was skipped, so every
    // Read gives the reason again.
    if (textured_ == 0 || procedural_ == 0) {
        problem =
            "The probe's programs could not be built from the GLSL in use; the messages say why.";
        return false;
    }
    return true;
}

void ProbePass::Draw(int x, int y) {
    // Clearing the lowest bit gives the even corner of the pixel's block, and Read uses that bit
    // to choose the pixel within it. Pixel (401, 300) belongs to the block at (400, 300) and is
    // read back at (1, 0).
    const Matrix4 projection = BlockProjection(x & ~1, y & ~1);
    float matrix[16];
    projection.CopyToFloats(matrix);
    // Uniform values belong to one program and are set on the one in use, so each program is made
    // current in turn.
    for (GLuint program : {textured_, procedural_}) {
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE, matrix);
        glUniform1i(glGetUniformLocation(program, "theTextureMap"), kSceneTextureUnit);
    }
    // This relies on the loop having ended with procedural_ in use.
    glUniform1f(glGetUniformLocation(procedural_, "currentTime"),
                static_cast<float>(animationClock));

    static const GLfloat nothing[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // part 0: none
    static const GLfloat farDepth = 1.0f;
    // Clearing buffer by buffer leaves the demo's clear colour and clear depth as they were. The
    // zero in the fourth component of target 0 is what Read takes as no object.
    for (int i = 0; i < kTargetCount; ++i) {
        glClearBufferfv(GL_COLOR, i, nothing);
    }
    glClearBufferfv(GL_DEPTH, 0, &farDepth);

    // The frame's own drawing, with the probe's programs in place of the demo's.
    const GLuint demoTextured = texturedProgram, demoProcedural = proceduralProgram;
    const GLint demoModelview = modelviewLocation, demoApplyTexture = applyTextureLocation;
    // DrawLightMarkers and DrawScene work through these globals. They have to be put back before
    // returning, or the next frame would be drawn with the probe's programs.
    texturedProgram = textured_;
    proceduralProgram = procedural_;
    sceneObjectObserver = ObservePart;
    glUseProgram(procedural_);
    // Uniform locations hold for one program only, so they are looked up anew for the one just put
    // in use.
    modelviewLocation = glGetUniformLocation(procedural_, "modelviewMatrix");
    applyTextureLocation = glGetUniformLocation(procedural_, "applyTexture");
    glUniform1i(applyTextureLocation, 0);
    DrawLightMarkers();
    DrawScene();
    // With the observer left in place, the frame's ordinary draws would overwrite partDraws.
    sceneObjectObserver = nullptr;
    texturedProgram = demoTextured;
    proceduralProgram = demoProcedural;
    modelviewLocation = demoModelview;
    applyTextureLocation = demoApplyTexture;
}

bool ProbePass::Read(int x, int y, ProbeSurface& surface, std::string& problem) {
    // Reset first, so that a failure or a pixel without an object leaves object None and no values
    // of an earlier reading.
    surface = ProbeSurface();
    GLint drawFbo = 0, readFbo = 0, program = 0, viewport[4];
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VIEWPORT, viewport);

    // The programs are not attempted when the target cannot be made, so problem holds the first
    // reason only.
    bool ok = MakeTarget(problem) && MakePrograms(problem);
    if (ok) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, kTargetSize, kTargetSize);
        Draw(x, y);
        float recorded[kTargetCount][4];
        for (int i = 0; i < kTargetCount; ++i) {
            glReadBuffer(GL_COLOR_ATTACHMENT0 + i);
            glReadPixels(x & 1, y & 1, 1, 1, GL_RGBA, GL_FLOAT, recorded[i]);
        }
        // The part's number travelled as a float; adding a half before the cast rounds it to the
        // nearest whole number, so 2.9999 still gives 3. The range test below then guards the
        // index into partDraws.
        const int part = static_cast<int>(recorded[0][3] + 0.5f);
        if (part > 0 && part <= numSceneObjects) {
            surface.object = static_cast<SceneObject>(part);
            surface.modelview = partDraws[static_cast<size_t>(part)].modelview;
            surface.material = partDraws[static_cast<size_t>(part)].material;
            surface.position = Vector3(recorded[0][0], recorded[0][1], recorded[0][2]);
            surface.rawNormal = Vector3(recorded[1][0], recorded[1][1], recorded[1][2]);
            surface.frontFacing = recorded[1][3] > 0.5f;
            surface.texture = Vector3(recorded[2][0], recorded[2][1], recorded[2][2]);
            surface.s = recorded[3][0];
            surface.t = recorded[3][1];
        }
    }
    // Done on failure as well, since MakeTarget may have left fbo_ bound. The draw and read
    // bindings are restored apart because they can differ.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glUseProgram(static_cast<GLuint>(program));
    ReportGlErrors();
    return ok;
}

bool ProbePass::Prepare(int x, int y) {
    if (builtBeside_ != 0 &&
        builtBeside_ == stagePrograms[static_cast<int>(LightingStage::PerPixel)].textured) {
        return false;
    }
    // Lasts until the method returns, so it covers the compiling and linking that Read sets off.
    const GlShaderMgr::Silence silence;
    ProbeSurface unused;
    std::string problem;
    if (!Read(x, y, unused, problem)) {
        // Undoes the note MakePrograms made, which would otherwise keep the next Read from
        // building again.
        builtBeside_ = 0;  // the probe's first Read tries again and says why
    }
    return true;
}

// Deleting the name 0 does nothing in OpenGL, so this may be called twice or before anything was
// made. Setting fbo_ and builtBeside_ to 0 is what makes the next Read build the target and the
// programs again.
void ProbePass::Release() {
    glDeleteProgram(textured_);
    glDeleteProgram(procedural_);
    glDeleteShader(texturedShader_);
    glDeleteShader(proceduralShader_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(kTargetCount, colour_);
    glDeleteRenderbuffers(1, &depth_);
    fbo_ = depth_ = 0;
    for (GLuint& colour : colour_) {
        colour = 0;
    }
    targetComplete_ = false;
    textured_ = procedural_ = texturedShader_ = proceduralShader_ = builtBeside_ = 0;
}
