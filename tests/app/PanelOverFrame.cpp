// Frames of the scene with and without the parameter panel.
#include "PanelOverFrame.h"

#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "app/Controls.h"
#include "app/scene/DemoGlobals.h"
#include "desktop/DesktopPanel.h"
#include "app/ParameterTable.h"
#include "app/PhongDemo.h"
#include "support/CaptureOutput.h"
#include "support/OffscreenTarget.h"
#include "support/PngFile.h"

namespace {

// One frame as the frame loop draws it before the swap, from the same clock each time: the
// panel's widgets when there is a panel, the scene, then the panel over it.
RgbaImage DrawFrame(int width, int height, DesktopPanel* panel) {
    const double clock = animationClock;
    OffscreenTarget target(width, height);
    EXPECT_TRUE(target.IsComplete());
    const CapturedOutput output = CaptureOutput([&] {
        if (panel != nullptr) {
            panel->BuildFrame();
        }
        RenderFrame();
        if (panel != nullptr) {
            panel->DrawFrame();
        }
        glFinish();
    });
    EXPECT_EQ(output.out + output.err, "") << "no OpenGL error and no message";
    RgbaImage frame{width, height, target.ReadRgba()};
    OffscreenTarget::Unbind();
    animationClock = clock;
    return frame;
}

struct PanelDifference {
    int inside = 0;   // under the panel's column, left of its right edge
    int outside = 0;  // right of it
};

PanelDifference CompareAroundPanel(const RgbaImage& a, const RgbaImage& b) {
    PanelDifference d;
    const int right = static_cast<int>(DesktopPanel::kLeft + DesktopPanel::kWidth) + 1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const size_t i = 4 * static_cast<size_t>(y * a.width + x);
            const bool differs = a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
                                 a.rgba[i + 2] != b.rgba[i + 2];
            if (differs) {
                ++(x <= right ? d.inside : d.outside);
            }
        }
    }
    return d;
}

void PressTab(GLFWwindow* window) {
    OnKey(window, GLFW_KEY_TAB, 0, GLFW_PRESS, 0);
}

}  // namespace

void ExpectPanelOnlyWhileTabbed(GLFWwindow* window, int width, int height, const char* picture) {
    ASSERT_FALSE(panelShown) << "hidden at start";
    // The wireframe shows whether the panel gives the polygon mode back.
    ASSERT_TRUE(SetParameterByName("view.wireframe", "on").accepted);
    DesktopPanel panel(window);
    const RgbaImage alone = DrawFrame(width, height, nullptr);
    const RgbaImage hidden = DrawFrame(width, height, &panel);
    EXPECT_TRUE(hidden.rgba == alone.rgba) << "a hidden panel changes the picture";

    PressTab(window);
    EXPECT_TRUE(panelShown);
    // A window that fits its contents is measured in its first frame and shown from the next.
    DrawFrame(width, height, &panel);
    const RgbaImage shown = DrawFrame(width, height, &panel);
    WritePng(picture, shown);
    const PanelDifference d = CompareAroundPanel(shown, alone);
    EXPECT_GT(d.inside, width * height / 10) << "the panel covers the picture's left";
    EXPECT_EQ(d.outside, 0);
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(DrawFrame(width, height, nullptr).rgba == alone.rgba)
        << "the scene drawn after the panel differs";

    PressTab(window);
    EXPECT_FALSE(panelShown);
    EXPECT_FALSE(panelHoldsKeyboard);
    EXPECT_TRUE(DrawFrame(width, height, &panel).rgba == alone.rgba);
    ResetAllParameters();
}
