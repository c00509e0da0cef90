// The probe's figure in the desktop's panel, drawn over the real scene: at the right sphere's
// glint its window's picture matches the reference tests/app/reference/probe-figure.png, and
// it follows what the student changes (the shininess, the camera, the light chosen).
//
// PHONG_UPDATE_REFERENCES=1 writes the reference anew; scripts/update-reference-images.sh runs
// it so.
#include "desktop/ProbeFigurePanel.h"

#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "DemoScene.h"
#include "app/Controls.h"
#include "app/ParameterTable.h"
#include "app/PhongDemo.h"
#include "app/probe/Probe.h"
#include "app/scene/DemoGlobals.h"
#include "desktop/DesktopPanel.h"
#include "support/CaptureOutput.h"
#include "support/OffscreenTarget.h"
#include "support/PictureCheck.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;  // the desktop's default window
// The right sphere's glint, in the start view: framebuffer pixel (530, 234) from the bottom left.
constexpr int kGlintX = 530, kGlintY = 234;

void Press(int key) {
    OnKey(GlTestContext::Window(), key, 0, GLFW_PRESS, 0);
}

// One frame as the frame loop draws it, with the panel over it.
RgbaImage DrawFrame(DesktopPanel& panel) {
    OffscreenTarget target(kWidth, kHeight);
    EXPECT_TRUE(target.IsComplete());
    const CapturedOutput output = CaptureOutput([&] {
        panel.BuildFrame();
        RenderDemoFrame();
        panel.DrawFrame();
        glFinish();
    });
    EXPECT_EQ(output.out + output.err, "") << "no OpenGL error and no message";
    RgbaImage frame{kWidth, kHeight, target.ReadRgba()};
    OffscreenTarget::Unbind();
    return frame;
}

// The figure's window cut out of the frame; empty when it was not drawn.
RgbaImage FigureWindowOf(const RgbaImage& frame) {
    const FigureWindowPlace place = LastProbeFigureWindowPlace();
    const int left = static_cast<int>(std::floor(place.x));
    const int top = static_cast<int>(std::floor(place.y));
    const int width = static_cast<int>(std::ceil(place.width));
    const int height = static_cast<int>(std::ceil(place.height));
    RgbaImage part{width, height, {}};
    if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > frame.width ||
        top + height > frame.height) {
        return RgbaImage{};
    }
    for (int row = frame.height - top - height; row < frame.height - top; ++row) {
        const auto first = frame.rgba.begin() + (size_t(row) * frame.width + left) * 4;
        part.rgba.insert(part.rgba.end(), first, first + size_t(width) * 4);
    }
    return part;
}

// The figure at the glint after `change`, drawn as its window shows it from its second frame.
RgbaImage FigureAfter(DesktopPanel& panel, const std::function<void()>& change) {
    change();
    PlaceProbe(kGlintX, kGlintY);
    UnfoldProbeFigureWindow();
    DrawFrame(panel);  // a window that fits its contents is measured first, shown next
    return FigureWindowOf(DrawFrame(panel));
}

bool UpdatingReferences() {
    return std::getenv("PHONG_UPDATE_REFERENCES") != nullptr;
}

}  // namespace

TEST_F(DemoSceneTest, ProbeFigureMatchesItsReferenceAndFollowsTheScene) {
    DesktopPanel panel(GlTestContext::Window());
    Press(GLFW_KEY_TAB);
    ASSERT_TRUE(panelShown);
    // Folded at first: beside the panel and the probe's window, open it would cover more than
    // half the picture.
    PlaceProbe(kGlintX, kGlintY);
    DrawFrame(panel);
    DrawFrame(panel);
    EXPECT_EQ(LastProbeFigureWindowPlace().height, 0.0f) << "the figure's window starts folded";
    const RgbaImage figure = FigureAfter(panel, [] {});
    ASSERT_GT(figure.width, 300) << "the figure's window is drawn, all of it on the frame";
    WritePng("probe-figure.png", figure);
    if (UpdatingReferences()) {
        ASSERT_TRUE(WritePng(ReferencePath("probe-figure"), figure));
    }
    RgbaImage reference;
    ASSERT_TRUE(ReadPng(ReferencePath("probe-figure"), reference));
    EXPECT_TRUE(PictureMatches(figure, reference, sceneTolerance, "probe-figure"));

    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a lower shininess",
         [] { CaptureOutput([] { SetParameterByName("objects.shininess", "4"); }); }},
        {"the camera turned",
         [] {
             for (int i = 0; i < 6; ++i)
                 Press(GLFW_KEY_LEFT);
         }},
        {"another light chosen", [] { probeFigureLight = (probeFigureLight + 1) % 3; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const RgbaImage changed = FigureAfter(panel, c.change);
        EXPECT_FALSE(changed.width == reference.width && changed.height == reference.height &&
                     PictureMatches(changed, reference, sceneTolerance, c.name))
            << "the figure did not follow";
        RestoreStartState();
    }
    Press(GLFW_KEY_TAB);
    RemoveProbe();
    probeFigureLight = -1;
}
