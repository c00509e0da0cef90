// The shading models of key G on the real scene, in-process: G steps through the four models
// and back to the start picture, the halfway vector changes the highlights alone, a reset of
// the parameter table puts the start model back, and a model whose programs do not build is
// refused in one line while the model drawn stays.
#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "app/Controls.h"
#include "app/scene/DemoGlobals.h"
#include "app/ParameterTable.h"
#include "app/PhongDemo.h"
#include "app/probe/Probe.h"
#include "app/probe/ProbeArrowDrawing.h"
#include "app/scene/ShaderPrograms.h"
#include "shader/GlShaderMgr.h"
#include "support/CaptureOutput.h"
#include "support/DemoFiles.h"
#include "support/OffscreenTarget.h"

namespace {

using ShadingModelTest = DemoSceneTest;

void Press(int key) {
    OnKey(GlTestContext::Window(), key, 0, GLFW_PRESS, 0);
}

StagePrograms& PerVertexStage() {
    return stagePrograms[static_cast<int>(LightingStage::PerVertex)];
}

// The per-vertex stage as at start: not built.
void ForgetPerVertexStage() {
    StagePrograms& perVertex = PerVertexStage();
    for (GLuint program : {perVertex.textured, perVertex.procedural}) {
        glDeleteProgram(program);
    }
    for (GLuint shader :
         {perVertex.vertexShader, perVertex.texturedShader, perVertex.proceduralShader}) {
        glDeleteShader(shader);
    }
    perVertex = StagePrograms();
}

// The frame drawn with the clock advanced once from `clock`, whatever frames came before.
RgbaImage FrameAt(double clock) {
    animationClock = clock;
    return RenderFrameOffscreen(windowWidth, windowHeight);
}

// Which pixels of two pictures of one size differ at all.
std::vector<bool> Differing(const RgbaImage& a, const RgbaImage& b) {
    std::vector<bool> differs(a.rgba.size() / 4);
    for (std::size_t p = 0; p < differs.size(); ++p) {
        for (std::size_t ch = 0; ch < 3; ++ch) {
            differs[p] = differs[p] || a.rgba[4 * p + ch] != b.rgba[4 * p + ch];
        }
    }
    return differs;
}

int Count(const std::vector<bool>& pixels) {
    int n = 0;
    for (bool p : pixels) {
        n += p;
    }
    return n;
}

}  // namespace

TEST_F(ShadingModelTest, GStepsThroughTheFourModelsAndBackToTheStartPicture) {
    const double clock = animationClock;
    const char* const announced[] = {
        "Shading model: per pixel, halfway vector (Blinn-Phong).\n",
        "Shading model: per vertex, reflection vector (Gouraud with Phong's highlight).\n",
        ("Shading model: per vertex, halfway vector (Gouraud with Blinn-Phong's highlight, as "
         "OpenGL's fixed function).\n"),
        "Shading model: per pixel, reflection vector (Phong).\n",
    };
    std::vector<RgbaImage> frames;
    for (const char* line : announced) {
        const CapturedOutput output = CaptureOutput([] { Press(GLFW_KEY_G); });
        EXPECT_EQ(output.out, line);
        EXPECT_EQ(output.err, "");
        frames.push_back(FrameAt(clock));
    }
    EXPECT_EQ(frames[3].rgba, FirstFrame().rgba) << "the fourth press is the start model again";
    // A model that drew as another, or a press that changed nothing, shows here.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (std::size_t j = i + 1; j < frames.size(); ++j) {
            EXPECT_GT(Count(Differing(frames[i], frames[j])), 500) << "models " << i << ", " << j;
        }
    }
}

// Reflection or halfway vector is a choice within the highlight: where neither model draws a
// highlight (the picture with the specular term off, key S, is the same there), the two
// pictures must be the same to the bit.
TEST_F(ShadingModelTest, TheHalfwayVectorChangesOnlyThePixelsWithHighlights) {
    const double clock = animationClock;
    const struct {
        const char* stage;
        int reflectionModel, halfwayModel;
    } stages[] = {{"per pixel", 0, 1}, {"per vertex", 2, 3}};
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.stage);
        RgbaImage lit[2], unlit[2];  // by model: reflection, halfway
        for (int h = 0; h < 2; ++h) {
            ASSERT_TRUE(SelectShadingModel(h == 0 ? stage.reflectionModel : stage.halfwayModel));
            lit[h] = FrameAt(clock);
            Press(GLFW_KEY_S);
            unlit[h] = FrameAt(clock);
            Press(GLFW_KEY_S);
        }
        EXPECT_EQ(unlit[0].rgba, unlit[1].rgba) << "without highlights the models agree";
        const std::vector<bool> byModel = Differing(lit[0], lit[1]);
        const std::vector<bool> highlight0 = Differing(lit[0], unlit[0]);
        const std::vector<bool> highlight1 = Differing(lit[1], unlit[1]);
        int outsideHighlights = 0;
        for (std::size_t p = 0; p < byModel.size(); ++p) {
            outsideHighlights += byModel[p] && !highlight0[p] && !highlight1[p];
        }
        EXPECT_GT(Count(byModel), 1000) << "the halfway vector moves and widens the highlights";
        EXPECT_EQ(outsideHighlights, 0);
    }
}

TEST_F(ShadingModelTest, ResetAllPutsTheStartModelBackAndGStepsOnFromIt) {
    const double clock = animationClock;
    CaptureOutput([] {
        Press(GLFW_KEY_G);
        Press(GLFW_KEY_G);
    });
    ASSERT_EQ(GetParameterText(FindParameter("view.shadingModel")), "gouraud-phong");
    CaptureOutput([] { ResetAllParameters(); });
    EXPECT_EQ(GetParameterText(FindParameter("view.shadingModel")), "phong");
    EXPECT_EQ(FrameAt(clock).rgba, FirstFrame().rgba) << "the start model draws again";
    const CapturedOutput output = CaptureOutput([] { Press(GLFW_KEY_G); });
    EXPECT_EQ(output.out, "Shading model: per pixel, halfway vector (Blinn-Phong).\n")
        << "the next G steps from the start model";
}

// As at start, the per-vertex programs are built when a model first needs them; here the
// blocks they are made of do not compile by then.
TEST_F(ShadingModelTest, AModelWhoseProgramsDoNotBuildIsRefusedInOneLineAndTheModelStays) {
    const std::string lumora = RunFileText("Lumora.glsl");
    const std::string shadersDemo = RunFileText("MyShadersDemo.glsl");
    const std::string gouraud = "#beginglsl vertexshader vertexShader_Gouraud\n";
    const std::size_t at = lumora.find(gouraud);
    ASSERT_NE(at, std::string::npos);
    std::string broken = lumora;
    broken.insert(at + gouraud.size(), "this is not GLSL;\n");

    const double clock = animationClock;
    ASSERT_TRUE(SelectShadingModel(1));
    const RgbaImage before = FrameAt(clock);
    const GLuint programBefore = texturedProgram;
    ForgetPerVertexStage();
    GlShaderMgr::ForgetBlocks();
    CaptureOutput([&] {
        GlShaderMgr::LoadShaderText("Lumora.glsl", broken);
        GlShaderMgr::LoadShaderText("MyShadersDemo.glsl", shadersDemo);
    });

    // Prepared ahead, they fail without a word, and are left for the choice to say why.
    PrepareOtherStagesAfterNextFrame();
    FrameAt(clock);
    const CapturedOutput prepared = CaptureOutput(PrepareOtherShadingModels);
    EXPECT_EQ(prepared.out + prepared.err, "") << "nothing is said before the model is chosen";
    EXPECT_FALSE(PerVertexStage().Linked());

    const struct {
        const char* way;
        std::function<void()> choose;
        const char* line;  // the last line on standard error, after the manager's messages
    } ways[] = {
        {"key G", [] { Press(GLFW_KEY_G); },
         "ParameterTable: gouraud-phong cannot be drawn: its programs do not build; "
         "view.shadingModel keeps blinn-phong.\n"},
        {"a panel", [] { SetParameterByName("view.shadingModel", "gouraud-blinn-phong"); },
         "ParameterTable: \"gouraud-blinn-phong\" cannot be drawn: its programs do not build; "
         "view.shadingModel keeps blinn-phong.\n"},
        {"the split view, whose right side is per vertex at start",
         [] { SetParameterByName("split.on", "on"); },
         "ParameterTable: \"on\" cannot be drawn: the right side's programs do not build; "
         "split.on keeps off.\n"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        const CapturedOutput output = CaptureOutput(way.choose);
        EXPECT_EQ(output.out, "") << "no model is announced";
        EXPECT_NE(output.err.find("Shader compilation failed"), std::string::npos) << output.err;
        const std::size_t lastLine = output.err.rfind('\n', output.err.size() - 2) + 1;
        EXPECT_EQ(output.err.substr(lastLine), way.line);
        EXPECT_EQ(shadingModel, 1);
        EXPECT_EQ(texturedProgram, programBefore);
        EXPECT_EQ(FrameAt(clock).rgba, before.rgba) << "the model drawn stays";
    }
    EXPECT_FALSE(splitOn);

    // With the split on, its right side keeps its model when the one chosen does not build.
    CaptureOutput([] {
        SetParameterByName("split.rightModel", "phong");
        SetParameterByName("split.on", "on");
    });
    ASSERT_TRUE(splitOn);
    const CapturedOutput rightSide =
        CaptureOutput([] { SetParameterByName("split.rightModel", "gouraud-phong"); });
    EXPECT_EQ(rightSide.err.substr(rightSide.err.rfind('\n', rightSide.err.size() - 2) + 1),
              "ParameterTable: \"gouraud-phong\" cannot be drawn: the right side's programs do "
              "not build; split.rightModel keeps phong.\n");
    EXPECT_EQ(splitRightModel, 0);
    EXPECT_EQ(shadingModel, 1) << "the left side's model stays";

    GlShaderMgr::ForgetBlocks();
    CaptureOutput([&] {
        GlShaderMgr::LoadShaderText("Lumora.glsl", lumora);
        GlShaderMgr::LoadShaderText("MyShadersDemo.glsl", shadersDemo);
    });
    const CapturedOutput output = CaptureOutput([] { Press(GLFW_KEY_G); });
    EXPECT_EQ(output.out,
              "Shading model: per vertex, reflection vector (Gouraud with Phong's highlight).\n")
        << "with blocks that compile, the same G builds the model";
    EXPECT_EQ(output.err, "");
}

// The per-vertex stage is made ready after the first frame: built and drawn, in a frame that
// the next one clears, without a word, and the probe's programs in the frames after; G then
// finds the stage built, and says what it always said, and P builds nothing either.
TEST_F(ShadingModelTest, TheOtherStagePreparedAheadIsSilentLeavesNoPictureAndGAndPBuildNothing) {
    ForgetPerVertexStage();
    ReleaseProbe();  // as at start: nothing of the probe made
    ReleaseProbeArrows();
    const double clock = animationClock;
    const GLuint textured = texturedProgram, procedural = proceduralProgram;
    const GLint timeLocation = currentTimeLocation;
    PrepareOtherStagesAfterNextFrame();
    OffscreenTarget target(windowWidth, windowHeight);
    target.Bind();
    RenderFrame();
    const std::vector<std::uint8_t> frame = target.ReadRgba();

    const CapturedOutput output = CaptureOutput(PrepareOtherShadingModels);
    EXPECT_EQ(output.out + output.err, "");
    EXPECT_TRUE(PerVertexStage().Linked());
    EXPECT_NE(target.ReadRgba(), frame) << "the per-vertex programs drew";
    EXPECT_EQ(shadingModel, 0);
    EXPECT_EQ(texturedProgram, textured);
    EXPECT_EQ(proceduralProgram, procedural);
    EXPECT_EQ(currentTimeLocation, timeLocation);
    animationClock = clock;
    RenderFrame();
    EXPECT_EQ(target.ReadRgba(), frame) << "the next frame is the frame it would have been";
    for (int step = 0; WarmUpPending() && step < 8; ++step) {  // the rest of the warm-up
        const CapturedOutput rest = CaptureOutput(PrepareOtherShadingModels);
        EXPECT_EQ(rest.out + rest.err, "");
        animationClock = clock;
        RenderFrame();
        EXPECT_EQ(target.ReadRgba(), frame) << "every step is hidden by the next frame";
    }
    EXPECT_FALSE(WarmUpPending());
    OffscreenTarget::Unbind();

    const std::size_t programs = GlShaderMgr::Programs().size();
    const CapturedOutput chosen = CaptureOutput([] {
        Press(GLFW_KEY_G);
        Press(GLFW_KEY_G);
    });
    EXPECT_EQ(chosen.out,
              "Shading model: per pixel, halfway vector (Blinn-Phong).\n"
              "Shading model: per vertex, reflection vector (Gouraud with Phong's highlight).\n");
    EXPECT_EQ(chosen.err, "");
    EXPECT_EQ(GlShaderMgr::Programs().size(), programs) << "G built nothing";
    EXPECT_EQ(texturedProgram, PerVertexStage().textured);
    CaptureOutput([] { Press(GLFW_KEY_P); });
    ASSERT_TRUE(probeOn);
    RenderFrameOffscreen(windowWidth, windowHeight);  // with the probe's pass and arrows
    EXPECT_TRUE(CurrentProbeReading().taken && CurrentProbeReading().problem.empty());
    EXPECT_EQ(GlShaderMgr::Programs().size(), programs) << "P built nothing";
}
