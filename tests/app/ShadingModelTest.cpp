// The shading models of key G on the real scene, in-process: G steps through the four models
// and back to the start picture, and the halfway vector changes the highlights alone.
#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "app/Controls.h"
#include "app/DemoGlobals.h"
#include "app/ShaderPrograms.h"
#include "support/CaptureOutput.h"

namespace {

using ShadingModelTest = DemoSceneTest;

void Press(int key) {
    OnKey(GlTestContext::Window(), key, 0, GLFW_PRESS, 0);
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
        "Shading model: per vertex, halfway vector (Gouraud with Blinn-Phong's highlight, as "
        "OpenGL's fixed function).\n",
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
