// The parameter panel over the real scene on the default context, which under Mesa's
// version overrides (the test's second registration) is an OpenGL 3.1 context.
#include "desktop/DesktopPanel.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "DemoScene.h"
#include "PanelOverFrame.h"
#include "app/Controls.h"
#include "app/ParameterTable.h"
#include "app/PhongDemo.h"
#include "app/scene/DemoGlobals.h"
#include "support/CaptureOutput.h"
#include "support/OffscreenTarget.h"

TEST_F(DemoSceneTest, ParameterPanelIsDrawnOnlyWhileTabbed) {
    const char* version = std::getenv("MESA_GL_VERSION_OVERRIDE");
    if (version != nullptr) {
        const std::string context = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        ASSERT_EQ(context.rfind(version, 0), 0u) << context;
    }
    ExpectPanelOnlyWhileTabbed(GlTestContext::Window(), 800, 600,
                               version != nullptr ? "panel-gl31.png" : "panel.png");
}

namespace {

// The panel over a frame, as the frame loop draws it, a few times over: a window that fits its
// contents is measured in its first frames.
RgbaImage PanelFrame(DesktopPanel& panel) {
    OffscreenTarget target(windowWidth, windowHeight);
    for (int i = 0; i < 3; ++i) {
        CaptureOutput([&] {
            panel.BuildFrame();
            RenderFrame();
            panel.DrawFrame();
        });
    }
    RgbaImage frame{windowWidth, windowHeight, target.ReadRgba()};
    OffscreenTarget::Unbind();
    return frame;
}

int Brightness(const RgbaImage& image, int x, int y) {
    const size_t i = 4 * (static_cast<size_t>(y) * image.width + x);
    return image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2];
}

}  // namespace

// A changed value's reset button stands at the end of its label's line, and the label leaves
// it room: mesh resolution's, the longest, stops short of the button instead of running under
// it. The columns just left of the button hold no letter.
TEST_F(DemoSceneTest, AResetButtonLeavesItsLabelRoom) {
    DesktopPanel panel(GlTestContext::Window());
    animationClock = 0.0;
    ASSERT_TRUE(SetParameterByName("animation.running", "off").accepted);
    OnKey(GlTestContext::Window(), GLFW_KEY_TAB, 0, GLFW_PRESS, 0);
    const RgbaImage before = PanelFrame(panel);
    ASSERT_TRUE(SetParameterByName("view.meshResolution", "5").accepted);
    const RgbaImage after = PanelFrame(panel);
    OnKey(GlTestContext::Window(), GLFW_KEY_TAB, 0, GLFW_PRESS, 0);

    const int middle = static_cast<int>(DesktopPanel::kLeft + DesktopPanel::kWidth / 2);
    const int right = static_cast<int>(DesktopPanel::kLeft + DesktopPanel::kWidth);
    // The button's rows: the highest run of rows where the frames differ (the field below, with
    // its new number, differs too); its left edge: the first of its blue pixels there.
    int top = -1, bottom = after.height;
    for (int y = after.height - 1; y >= 0; --y) {
        bool differs = false;
        for (int x = middle; x < right; ++x) {
            const size_t i = 4 * (static_cast<size_t>(y) * after.width + x);
            differs = differs || before.rgba[i] != after.rgba[i] ||
                      before.rgba[i + 2] != after.rgba[i + 2];
        }
        if (differs) {
            top = std::max(top, y);
            bottom = y;
        } else if (top >= 0) {
            break;
        }
    }
    int left = right;
    for (int y = bottom; y <= top; ++y) {
        for (int x = middle; x < right; ++x) {
            const size_t i = 4 * (static_cast<size_t>(y) * after.width + x);
            if (after.rgba[i + 2] > after.rgba[i] + 50) {
                left = std::min(left, x);
            }
        }
    }
    ASSERT_LT(left, right) << "no reset button appeared";
    const int letter = 3 * 140;  // white letters on the panel's dark ground
    for (int y = bottom; y <= top; ++y) {
        for (int x = left - 4; x < left; ++x) {
            EXPECT_LT(Brightness(after, x, y), letter)
                << "a letter of the label at (" << x << ", " << y << "), next to the button";
        }
    }
}
