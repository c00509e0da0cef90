// Frames of the real scene, rendered in-process at a fixed clock into an offscreen
// framebuffer and compared with the reference pictures in tests/app/reference/.
//
// To regenerate the references after a deliberate change of the picture, run
//     scripts/update-reference-images.sh
// and look at every picture before committing it.
#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "DemoScene.h"
#include "app/Controls.h"
#include "app/DemoGlobals.h"
#include "app/PhongDemo.h"
#include "support/CaptureOutput.h"
#include "support/OffscreenTarget.h"
#include "support/PngFile.h"

namespace {

// A pixel differs when a channel is off by more than this; a picture differs when more
// than the given share of its pixels do. Small enough to catch a moved highlight or a
// missing object, large enough for rasterisation noise at edges.
const int channelTolerance = 8;
const double maxShareDiffering = 0.005;

struct FrameCase {
    const char* name;  // reference file tests/app/reference/<name>.png
    int width, height;
    std::function<void()> prepare;  // keys pressed before the frame
};

void Press(int key, int times = 1, int mods = 0) {
    for (int i = 0; i < times; ++i) {
        OnKey(GlTestContext::Window(), key, 0, GLFW_PRESS, mods);
    }
}

const FrameCase frameCases[] = {
    {"default-view", 800, 600, [] {}},
    {"objects-hidden", 800, 600, [] { Press(GLFW_KEY_Q); }},
    {"wireframe", 800, 600, [] { Press(GLFW_KEY_W); }},
    {"light-0-off", 800, 600, [] { Press(GLFW_KEY_1); }},
    {"light-1-off", 800, 600, [] { Press(GLFW_KEY_2); }},
    {"light-2-off", 800, 600, [] { Press(GLFW_KEY_3); }},
    {"mesh-resolution-80", 800, 600, [] { Press(GLFW_KEY_M, 76, GLFW_MOD_SHIFT); }},
    {"camera-moved", 800, 600,
     [] {
         Press(GLFW_KEY_RIGHT, 60);
         Press(GLFW_KEY_UP, 30);
         Press(GLFW_KEY_HOME, 25);
     }},
    {"window-1000x500", 1000, 500, [] { OnFramebufferSize(GlTestContext::Window(), 1000, 500); }},
};

std::string ReferencePath(const std::string& name) {
    return std::string(PHONG_TEST_DATA_DIR) + "/app/reference/" + name + ".png";
}

using SceneRenderTest = DemoSceneTest;

}  // namespace

TEST_F(SceneRenderTest, FramesMatchTheirReferencePictures) {
    const bool update = std::getenv("PHONG_UPDATE_REFERENCES") != nullptr;
    for (const FrameCase& c : frameCases) {
        SCOPED_TRACE(c.name);
        ResetDemoState();
        c.prepare();
        // A fixed clock: the procedural floor is drawn at time 0.25.
        runAnimation = false;
        animationClock = 0.25;

        OffscreenTarget target(c.width, c.height);
        ASSERT_TRUE(target.IsComplete());
        const CapturedOutput output = CaptureOutput([] {
            RenderFrame();
            glFinish();
        });
        EXPECT_EQ(output.out, "") << "no OpenGL error while drawing";
        RgbaImage frame{c.width, c.height, target.ReadRgba()};
        OffscreenTarget::Unbind();
        for (size_t i = 3; i < frame.rgba.size(); i += 4) {
            frame.rgba[i] = 255;  // the window shows no alpha: compare and store opaque
        }

        if (update) {
            EXPECT_TRUE(WritePng(ReferencePath(c.name), frame));
            continue;
        }
        RgbaImage reference;
        ASSERT_TRUE(ReadPng(ReferencePath(c.name), reference)) << ReferencePath(c.name);
        const double share = ShareOfDifferingPixels(frame, reference, channelTolerance);
        if (share > maxShareDiffering) {
            WritePng(std::string(c.name) + "-actual.png", frame);  // in the test's scratch dir
        }
        EXPECT_LE(share, maxShareDiffering) << "share of differing pixels";
    }
}
