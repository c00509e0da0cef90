// The parameter panel of the real program under the test display, driven with xdotool as a
// student would: Tab shows it, a slider dragged with the mouse changes the picture as the
// table says, keys typed into its field stay there, Tab hides it, and the program's output
// is its banner and command list as ever.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/DesktopPanel.h"
#include "support/DemoFiles.h"
#include "support/DemoProcess.h"
#include "support/PictureCheck.h"
#include "support/PngFile.h"

namespace {

bool ReadReference(const std::string& name, RgbaImage& image) {
    return ReadPng(ReferencePath(name), image);
}

bool Screenshot(const std::string& window, RgbaImage& image) {
    const std::string path = "panel-window.png";
    // Bounded: import waits for good on a window that has gone with its program.
    return std::system(
               ("timeout 20 import -window " + window + " " + path + " 2>/dev/null").c_str()) ==
               0 &&
           ReadPng(path, image);
}

// The panel's lines, in window pixels from the top left, from Dear ImGui's default style
// (13-pixel font, frames of 13 + 2 * 3 pixels, 4 pixels between lines) and the panel's own
// layout: the title bar, the "Reset all" line, the hint's two lines, the message's three, the
// heading of the first group, then its lines: a switch takes one, a number two (its label,
// then its slider and field), and so does a colour (its swatch and field).
constexpr int kFrameHeight = 19;
constexpr int kLineStep = kFrameHeight + 4;
constexpr int kPadding = static_cast<int>(DesktopPanel::kPadding);
constexpr int kFirstGroupTop = static_cast<int>(DesktopPanel::kTop) + kFrameHeight + kPadding +
                               kLineStep + (2 * 13 + 4) + (3 * 13 + 4) + kLineStep;
constexpr int kMeshResolutionLine = 7;  // after the four terms, the viewer, wireframe, culling
constexpr int kMeshResolutionY =
    kFirstGroupTop + (kMeshResolutionLine + 1) * kLineStep + kFrameHeight / 2;
constexpr int kSliderLeft = static_cast<int>(DesktopPanel::kLeft) + kPadding;
constexpr int kSliderRight = kSliderLeft + static_cast<int>(DesktopPanel::kSliderWidth);
constexpr int kFieldLeft = kSliderRight + 8;
constexpr int kFieldRight = static_cast<int>(DesktopPanel::kLeft + DesktopPanel::kWidth) - kPadding;
constexpr int kPastPanel = static_cast<int>(DesktopPanel::kLeft + DesktopPanel::kWidth) + 40;
// "Global lighting", the heading after the first group's eight switches and one number, and
// the swatch of its one colour.
constexpr int kGlobalLightingY = kFirstGroupTop + 10 * kLineStep + kFrameHeight / 2;
constexpr int kAmbientSwatchY = kGlobalLightingY + 2 * kLineStep;
constexpr int kSwatchX = kSliderLeft + kFrameHeight / 2;

// The clock's mask, widened by the panel's column: what is compared while the panel shows.
RgbaImage WithPanelColumn(RgbaImage mask) {
    const int right = static_cast<int>(DesktopPanel::kLeft + DesktopPanel::kWidth) + 1;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x <= right && x < mask.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                mask.rgba[4 * static_cast<size_t>(y * mask.width + x) + c] = 255;
            }
        }
    }
    return mask;
}

// Takes screenshots until `shown` holds for one, at most for 30 seconds; true if it did.
// `act` runs before each look, for gestures that a busy program may have missed.
bool ShowsWithin(
    const std::string& window, RgbaImage& picture,
    const std::function<bool(const RgbaImage&)>& shown, const std::function<void()>& act = [] {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        act();
        if (Screenshot(window, picture) && shown(picture)) {
            return true;
        }
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

int DifferingPixelsInColumn(const RgbaImage& a, const RgbaImage& b) {
    const int right = static_cast<int>(DesktopPanel::kLeft + DesktopPanel::kWidth);
    int n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < right; ++x) {
            const size_t i = 4 * static_cast<size_t>(y * a.width + x);
            n += std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) > 40;
        }
    }
    return n;
}

// Pixels of the mesh resolution's text field, the line at `y`, that differ.
int DifferingPixelsInField(const RgbaImage& a, const RgbaImage& b, int y) {
    int n = 0;
    for (int row = y - kFrameHeight / 2; row <= y + kFrameHeight / 2; ++row) {
        const int fromBottom = a.height - 1 - row;
        for (int x = kFieldLeft; x < kFieldRight; ++x) {
            const size_t i = 4 * static_cast<size_t>(fromBottom * a.width + x);
            n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
                 a.rgba[i + 2] != b.rgba[i + 2];
        }
    }
    return n;
}

std::string Xdotool(const std::string& window, const std::string& commands) {
    return "xdotool windowfocus --sync " + window + " " + commands + " 2>/dev/null";
}

}  // namespace

TEST(DesktopPanelProgram, TabShowsThePanelItsSliderChangesThePictureAndTabHidesIt) {
    if (std::getenv("DISPLAY") == nullptr || std::system("xdpyinfo >/dev/null 2>&1") != 0) {
        if (std::getenv("CI") != nullptr) {
            FAIL() << "a display is required under CI";
        }
        GTEST_SKIP() << "no display";
    }
    RgbaImage defaultView, meshAt80, clockMask, picture;
    ASSERT_TRUE(ReadReference("default-view", defaultView));
    ASSERT_TRUE(ReadReference("mesh-resolution-80", meshAt80));
    ASSERT_TRUE(ReadReference("default-view-clock-mask", clockMask));
    const RgbaImage panelMask = WithPanelColumn(clockMask);
    auto matches = [](const RgbaImage& reference, const RgbaImage& mask) {
        return [&reference, &mask](const RgbaImage& shown) {
            return ComparePictures(shown, reference, sceneTolerance, &mask).Within(sceneTolerance);
        };
    };

    DemoProcess demo;
    ASSERT_TRUE(demo.Start());
    const std::string window = demo.FindWindow();
    ASSERT_NE(window, "") << demo.Err();

    // Hidden at start: the default view.
    EXPECT_TRUE(ShowsWithin(window, picture, matches(defaultView, clockMask)))
        << ComparePictures(picture, defaultView, sceneTolerance, &clockMask).Describe();

    // Tab: the panel over the left of the picture, the rest as it was.
    ASSERT_TRUE(demo.SendKeys(window, "Tab"));
    EXPECT_TRUE(ShowsWithin(window, picture, [&](const RgbaImage& shown) {
        return matches(defaultView, panelMask)(shown) &&
               DifferingPixelsInColumn(shown, defaultView) > 50000;
    })) << "no panel shown";
    WritePng("panel-shown.png", picture);

    // The mesh resolution's slider dragged past its right end, and past the panel's: 80, as
    // Shift+M 76 times.
    const std::string y = std::to_string(kMeshResolutionY);
    const std::string drag =
        Xdotool(window, "mousemove --window " + window + " " + std::to_string(kSliderLeft + 5) +
                            " " + y + " mousedown 1 sleep 0.2 mousemove --window " + window + " " +
                            std::to_string(kPastPanel) + " " + y + " sleep 0.2 mouseup 1");
    EXPECT_TRUE(ShowsWithin(window, picture, matches(meshAt80, panelMask), [&] {
        EXPECT_EQ(std::system(drag.c_str()), 0);
    })) << ComparePictures(picture, meshAt80, sceneTolerance, &panelMask).Describe();
    WritePng("panel-dragged.png", picture);

    // Keys typed into the slider's field stay there: "w" does not switch the wireframe on,
    // and the text is refused on Enter with the table's message. With the clock stopped, the
    // field changes only when a click gives it the keyboard: its text is selected.
    ASSERT_TRUE(demo.SendKeys(window, "r"));
    RgbaImage before;
    ASSERT_TRUE(ShowsWithin(window, before, [&](const RgbaImage& shown) {
        return Screenshot(window, picture) && picture.rgba == shown.rgba;  // a still picture
    }));
    const std::string click = "mousemove --window " + window + " " +
                              std::to_string(kFieldLeft + 30) + " " + y + " click 1";
    ASSERT_EQ(std::system(Xdotool(window, click).c_str()), 0);
    ASSERT_TRUE(ShowsWithin(window, picture, [&](const RgbaImage& shown) {
        return DifferingPixelsInField(shown, before, kMeshResolutionY) > 0;
    })) << "the field does not take the keyboard";
    ASSERT_TRUE(demo.SendKeys(window, "1 2 w Return"));
    const std::string refusal =
        "ParameterTable: \"12w\" is not a number; view.meshResolution keeps 80.\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (demo.Err() != refusal && std::chrono::steady_clock::now() < deadline) {
        Screenshot(window, picture);  // a wait that looks at the window meanwhile
    }
    EXPECT_EQ(demo.Err(), refusal);
    EXPECT_TRUE(ShowsWithin(window, picture, matches(meshAt80, panelMask)))
        << "the typed w reached the demo: "
        << ComparePictures(picture, meshAt80, sceneTolerance, &panelMask).Describe();

    // Text longer than the field takes is refused as a whole, not cut and taken.
    ASSERT_TRUE(Screenshot(window, before));
    ASSERT_EQ(std::system(Xdotool(window, click).c_str()), 0);
    ASSERT_TRUE(ShowsWithin(window, picture, [&](const RgbaImage& shown) {
        return DifferingPixelsInField(shown, before, kMeshResolutionY) > 0;
    })) << "the field does not take the keyboard again";
    ASSERT_EQ(std::system(Xdotool(window, "type --delay 5 " + std::string(130, '7')).c_str()), 0);
    ASSERT_TRUE(demo.SendKeys(window, "Return"));
    const std::string tooLong =
        "DesktopPanel: text too long: a field takes at most 127 characters; "
        "view.meshResolution keeps 80.\n";
    EXPECT_TRUE(demo.WaitForError(refusal + tooLong)) << demo.Err();

    // Tab: hidden again, the whole picture is the demo's.
    ASSERT_TRUE(demo.SendKeys(window, "Tab"));
    EXPECT_TRUE(ShowsWithin(window, picture, matches(meshAt80, clockMask)))
        << ComparePictures(picture, meshAt80, sceneTolerance, &clockMask).Describe();

    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    const std::string out = demo.Out();
    EXPECT_EQ(out.find("OpenGL ERROR"), std::string::npos) << out;
    const std::string lastLines =
        "Press ESCAPE to exit.\n"
        "Press TAB to show or hide the parameter panel, 'G' for the next shading model, "
        "F5 to rebuild the shaders from the GLSL files.\n";
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), lastLines.size())), lastLines)
        << "nothing printed after the command list";
    EXPECT_EQ(demo.Err(), refusal + tooLong) << "nothing on standard error but the refusals";
    EXPECT_FALSE(std::filesystem::exists(DemoRunDirectory() + "/imgui.ini"));
}

// A colour picker open holds the keyboard as a field does: "s" typed while it is open does
// not switch the specular term off, and Escape closes the picker, not the demo. Only the next
// Escape ends it, with the picture as it was.
TEST(DesktopPanelProgram, KeysWhileAColourPickerIsOpenAreThePanelsAndEscapeClosesIt) {
    if (std::getenv("DISPLAY") == nullptr || std::system("xdpyinfo >/dev/null 2>&1") != 0) {
        if (std::getenv("CI") != nullptr) {
            FAIL() << "a display is required under CI";
        }
        GTEST_SKIP() << "no display";
    }
    RgbaImage defaultView, clockMask, picture;
    ASSERT_TRUE(ReadReference("default-view", defaultView));
    ASSERT_TRUE(ReadReference("default-view-clock-mask", clockMask));
    const RgbaImage panelMask = WithPanelColumn(clockMask);
    const auto shows = [&](const RgbaImage& mask) {
        return [&](const RgbaImage& shown) {
            return ComparePictures(shown, defaultView, sceneTolerance, &mask)
                .Within(sceneTolerance);
        };
    };

    DemoProcess demo;
    ASSERT_TRUE(demo.Start());
    const std::string window = demo.FindWindow();
    ASSERT_NE(window, "") << demo.Err();
    ASSERT_TRUE(ShowsWithin(window, picture, shows(clockMask)));
    ASSERT_TRUE(demo.SendKeys(window, "Tab"));
    ASSERT_TRUE(ShowsWithin(window, picture, [&](const RgbaImage& shown) {
        return shows(panelMask)(shown) && DifferingPixelsInColumn(shown, defaultView) > 50000;
    })) << "no panel shown";

    // "Global lighting" opened, and its swatch clicked: the picker covers part of the scene.
    const auto click = [&](int x, int y) {
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        EXPECT_EQ(
            std::system(
                Xdotool(window, "mousemove --window " + window + " " + at + " click 1").c_str()),
            0);
    };
    click(kSliderLeft + 40, kGlobalLightingY);
    const RgbaImage before = picture;
    EXPECT_TRUE(ShowsWithin(window, picture, [&](const RgbaImage& shown) {
        return DifferingPixelsInColumn(shown, before) > 1000;
    })) << "the group does not open";
    click(kSwatchX, kAmbientSwatchY);
    EXPECT_TRUE(ShowsWithin(window, picture, [&](const RgbaImage& shown) {
        return !shows(panelMask)(shown);
    })) << "no picker over the scene";
    WritePng("panel-picker.png", picture);

    ASSERT_TRUE(demo.SendKeys(window, "s Escape"));
    EXPECT_TRUE(ShowsWithin(window, picture, shows(panelMask)))
        << "the picker stays open: "
        << ComparePictures(picture, defaultView, sceneTolerance, &panelMask).Describe();
    EXPECT_TRUE(demo.IsRunning()) << "Escape in the picker ended the demo";
    ASSERT_TRUE(demo.SendKeys(window, "Tab"));
    EXPECT_TRUE(ShowsWithin(window, picture, shows(clockMask)))
        << "the s typed in the picker reached the demo: "
        << ComparePictures(picture, defaultView, sceneTolerance, &clockMask).Describe();

    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Err(), "");
}
