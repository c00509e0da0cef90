// The split view: its layout exactly, from the width and the divider's place, and on the real
// scene, in-process, each side the exact picture of its model in that side's columns, the
// divider between them, the probe on either side reading what that side's model alone reads
// there, and the frame as before once the split is off again.
#include "app/scene/SplitView.h"

#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "DemoScene.h"
#include "app/Controls.h"
#include "app/ParameterTable.h"
#include "app/PhongDemo.h"
#include "app/probe/Probe.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/ShaderPrograms.h"
#include "support/CaptureOutput.h"
#include "support/OffscreenTarget.h"
#include "support/PngFile.h"

namespace {

TEST(SplitLayout, CutsAtTheRoundedColumnWithTheBarAroundItAndNoBarAtTheEdges) {
    const struct {
        int width;
        double divider;
        int cut;
        ColumnSpan bar;
    } cases[] = {
        {800, 0.5, 400, {399, 2}},   {800, 0.25, 200, {199, 2}},
        {801, 0.5, 401, {400, 2}},                            // 400.5 rounds away from zero
        {800, 0.0, 0, {0, 0}},                                // the right model alone
        {800, 1.0, 800, {0, 0}},                              // the left model alone
        {800, 0.0006, 0, {0, 0}},                             // 0.48 rounds to the edge
        {800, 0.001, 1, {0, 2}},                              // the bar kept inside the frame
        {800, 0.999, 799, {798, 2}}, {800, -3.0, 0, {0, 0}},  // clamped
        {800, 7.0, 800, {0, 0}},     {800, std::nan(""), 0, {0, 0}},
        {1, 0.5, 1, {0, 0}},  // one column: the left model's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " columns at " << c.divider);
        const SplitLayout layout = LayOutSplit(c.width, c.divider);
        EXPECT_EQ(layout.cut, c.cut);
        EXPECT_EQ(layout.left, (ColumnSpan{0, c.cut}));
        EXPECT_EQ(layout.right, (ColumnSpan{c.cut, c.width - c.cut}));
        EXPECT_EQ(layout.bar, c.bar);
    }
}

using SplitViewTest = DemoSceneTest;

void Set(const char* name, const std::string& text) {
    const CapturedOutput output =
        CaptureOutput([&] { EXPECT_TRUE(SetParameterByName(name, text).accepted) << name; });
    EXPECT_EQ(output.err, "") << name << " = " << text;
}

// A frame at `clock`, which stands still, whatever frames came before.
RgbaImage Frame(double clock) {
    animationClock = clock;
    runAnimation = false;
    return RenderFrameOffscreen(windowWidth, windowHeight);
}

// The pixel at column x, row y, as three channels.
std::string Pixel(const RgbaImage& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return std::to_string(image.rgba[at]) + " " + std::to_string(image.rgba[at + 1]) + " " +
           std::to_string(image.rgba[at + 2]);
}

// The columns [first, end) of `image` differ from those of `expected` in this many pixels.
int DifferingIn(const RgbaImage& image, const RgbaImage& expected, int first, int end) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = first; x < end; ++x) {
            n += Pixel(image, x, y) != Pixel(expected, x, y);
        }
    }
    return n;
}

// The probe's reading of pixel (x, y) in a frame drawn as the frame loop draws it.
ProbeReading ProbeOf(int x, int y) {
    OffscreenTarget target(windowWidth, windowHeight);
    EXPECT_TRUE(target.IsComplete());
    animationClock = 0.25;
    runAnimation = false;
    RenderFrame();
    PlaceProbe(x, y);
    UpdateProbe();
    glFinish();
    ProbeReading reading = CurrentProbeReading();
    OffscreenTarget::Unbind();
    return reading;
}

}  // namespace

// On each side of the divider, the probe reads what the side's model reads there on its own:
// the model's stage, its highlight vector, the equation's colour, the corners' interpolation
// and the pixel the frame holds.
TEST_F(SplitViewTest, EachSidesProbeReadsWhatItsModelAloneReadsThere) {
    const char* const names[] = {"phong", "blinn-phong", "gouraud-phong", "gouraud-blinn-phong"};
    const struct { int left, right; } cases[] = {{0, 2}, {2, 1}, {3, 0}};
    // On the floor, left and right of the middle, where the divider is.
    const int xs[2] = {windowWidth * 3 / 10, windowWidth * 7 / 10};
    const int y = windowHeight * 3 / 10;
    for (const auto& c : cases) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(testing::Message() << names[c.left] << " | " << names[c.right] << ", "
                                            << (side == 0 ? "left" : "right"));
            Set("view.shadingModel", names[c.left]);
            Set("split.rightModel", names[c.right]);
            Set("split.divider", "0.5");
            Set("split.on", "on");
            const ProbeReading split = ProbeOf(xs[side], y);
            Set("split.on", "off");
            Set("view.shadingModel", names[side == 0 ? c.left : c.right]);
            const ProbeReading alone = ProbeOf(xs[side], y);
            ASSERT_TRUE(split.problem.empty()) << split.problem;
            ASSERT_NE(alone.surface.object, SceneObject::None);
            EXPECT_EQ(split.surface.object, alone.surface.object);
            EXPECT_EQ(split.perVertex, alone.perVertex);
            EXPECT_EQ(split.equation.halfwayVector, alone.equation.halfwayVector);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(int(split.drawn[k]), int(alone.drawn[k])) << "drawn, channel " << k;
            }
            EXPECT_DOUBLE_EQ(split.colour.x, alone.colour.x);
            EXPECT_DOUBLE_EQ(split.colour.y, alone.colour.y);
            EXPECT_DOUBLE_EQ(split.colour.z, alone.colour.z);
            EXPECT_LE(split.Difference(), 1.0) << "the reading matches the pixel";
            RemoveProbe();
            RestoreStartState();
        }
    }
}

// Each side against the full picture of its model, pixel for pixel, for model pairs that
// differ in their stage, their highlight vector or both, and with the divider at both edges.
// The divider's own columns are its colour, top to bottom.
TEST_F(SplitViewTest, EachSideIsExactlyThePictureOfItsModelThere) {
    const char* const names[] = {"phong", "blinn-phong", "gouraud-phong", "gouraud-blinn-phong"};
    const struct {
        int left, right;
        double divider;
    } cases[] = {{0, 2, 0.5}, {2, 0, 0.3}, {1, 3, 0.7}, {0, 1, 0.5}, {0, 2, 0.0}, {0, 2, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << names[c.left] << " | " << names[c.right] << " at " << c.divider);
        // The split first, at a clock of its own: the right model's procedural program has
        // not been drawn at it, so that the split must send it the clock itself.
        const double clock = 0.1 + 0.13 * (&c - cases);
        Set("view.shadingModel", names[c.left]);
        Set("split.rightModel", names[c.right]);
        Set("split.divider", std::to_string(c.divider));
        Set("split.on", "on");
        const RgbaImage split = Frame(clock);
        Set("split.on", "off");
        const RgbaImage leftPicture = Frame(clock);
        Set("view.shadingModel", names[c.right]);
        const RgbaImage rightPicture = Frame(clock);
        if (std::getenv("PHONG_SPLIT_PNG") != nullptr) {
            WritePng(std::string("split-") + names[c.left] + "-" + names[c.right] + "-" +
                         std::to_string(c.divider) + ".png",
                     split);
        }

        const SplitLayout layout = LayOutSplit(windowWidth, c.divider);
        const int barEnd = layout.bar.first + layout.bar.width;
        const int leftEnd = layout.bar.width > 0 ? layout.bar.first : layout.cut;
        const int rightFirst = layout.bar.width > 0 ? barEnd : layout.cut;
        EXPECT_EQ(DifferingIn(split, leftPicture, 0, leftEnd), 0) << "left of the divider";
        EXPECT_EQ(DifferingIn(split, rightPicture, rightFirst, windowWidth), 0)
            << "right of the divider";
        if (c.left != c.right) {  // else the comparison above could not tell the sides apart
            EXPECT_GT(DifferingIn(leftPicture, rightPicture, 0, windowWidth), 0);
        }
        for (int x = layout.bar.first; x < barEnd; ++x) {
            for (int y : {0, windowHeight / 2, windowHeight - 1}) {
                EXPECT_EQ(Pixel(split, x, y), "217 217 217") << "the divider at " << x;
            }
        }
        RestoreStartState();
    }
}

// The split drawn and turned off again leaves no trace: the model in use, its highlight
// vector in "phGlobal", the scissor test.
TEST_F(SplitViewTest, XOnAndOffGivesTheFirstFrameBack) {
    const auto press = [](int key) { OnKey(GlTestContext::Window(), key, 0, GLFW_PRESS, 0); };
    Set("split.rightModel", "gouraud-blinn-phong");
    press(GLFW_KEY_X);
    ASSERT_TRUE(splitOn);
    const double clock = animationClock;
    RenderFrameOffscreen(windowWidth, windowHeight);
    press(GLFW_KEY_X);
    ASSERT_FALSE(splitOn);
    animationClock = clock;
    EXPECT_EQ(RenderFrameOffscreen(windowWidth, windowHeight).rgba, FirstFrame().rgba);
}

// The keys step the divider and stop at the edges; Reset all puts the split's entries back.
TEST_F(SplitViewTest, BracketsStepTheDividerWithinTheFrameAndResetPutsTheSplitBack) {
    const auto press = [](int key, int times) {
        for (int i = 0; i < times; ++i) {
            OnKey(GlTestContext::Window(), key, 0, GLFW_PRESS, 0);
        }
    };
    press(GLFW_KEY_RIGHT_BRACKET, 3);
    EXPECT_EQ(splitDivider, 0.65) << "exactly, as a link writes it";
    splitDivider = 0.703;  // as a drag leaves it: the keys go to the next twentieth
    press(GLFW_KEY_RIGHT_BRACKET, 1);
    EXPECT_EQ(splitDivider, 0.75);
    splitDivider = 0.703;
    press(GLFW_KEY_LEFT_BRACKET, 1);
    EXPECT_EQ(splitDivider, 0.7);
    press(GLFW_KEY_LEFT_BRACKET, 30);
    EXPECT_EQ(splitDivider, 0.0);
    press(GLFW_KEY_RIGHT_BRACKET, 30);
    EXPECT_EQ(splitDivider, 1.0);

    Set("split.on", "on");
    Set("split.rightModel", "blinn-phong");
    CaptureOutput([] { ResetAllParameters(); });
    EXPECT_FALSE(splitOn);
    EXPECT_EQ(splitRightModel, 2);
    EXPECT_EQ(splitDivider, 0.5);
}
