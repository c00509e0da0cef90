// The parameter panel of the real program under the test display, driven with xdotool as a
// student would: Tab shows it, a slider dragged with the mouse changes the picture as the
// table says, keys typed into its field stay there, Tab hides it, and the program's output
// is its banner and command list as ever.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "desktop/DesktopPanel.h"
#include "support/DemoFiles.h"
#include "support/DemoProcess.h"
#include "support/PictureCheck.h"
#include "support/PngFile.h"

namespace {

bool ReadReference(const std::string& name, RgbaImage& image) {
    return ReadPng(ReferencePath(name), image);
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
// Pixels of the panel's column that differ from the picture without it when the panel is
// shown: about 50,000 of its 117,600 now, fewer as groups are added and the scroll bar's thumb
// gets shorter; a quarter of the column says "shown" with room for that, and no hidden panel
// comes near it.
constexpr int kPanelShownPixels = 30000;
constexpr int kPastPanel = static_cast<int>(DesktopPanel::kLeft + DesktopPanel::kWidth) + 40;
// The shading model's line after "objects hidden", its label over its list, and "Global
// lighting", the heading after the first group's eight switches, one number and that list, and
// the swatch of its one colour.
constexpr int kShadingModelListY = kFirstGroupTop + (kMeshResolutionLine + 4) * kLineStep;
constexpr int kGlobalLightingY = kFirstGroupTop + 12 * kLineStep + kFrameHeight / 2;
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

// Takes screenshots until `shown` holds for one, within the demo's bound; true if it did.
bool ShowsWithin(DemoProcess& demo, const std::string& window, RgbaImage& picture,
                 const std::function<bool(const RgbaImage&)>& shown) {
    return demo.WaitForPicture(window, shown, picture);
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

// Pixels of the columns from `left` to `right` of the line at `y` that differ: by default the
// line's text field.
int DifferingPixelsInField(const RgbaImage& a, const RgbaImage& b, int y, int left = kFieldLeft,
                           int right = kFieldRight) {
    int n = 0;
    for (int row = y - kFrameHeight / 2; row <= y + kFrameHeight / 2; ++row) {
        const int fromBottom = a.height - 1 - row;
        for (int x = left; x < right; ++x) {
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

// Runs xdotool's `commands` on the focused window; true when it succeeded.
bool RunXdotool(const std::string& window, const std::string& commands) {
    return std::system(Xdotool(window, commands).c_str()) == 0;
}

// The mesh resolution's slider dragged from its left end past the panel's right edge: 80.
// Each step waits for the frame that shows the one before: the press for the slider drawn as
// held, the move for its field showing another value; only then is the button let go.
bool DragToTheEnd(DemoProcess& demo, const std::string& window) {
    const std::string y = std::to_string(kMeshResolutionY);
    const std::string at = "mousemove --window " + window + " ";
    RgbaImage before, picture;
    if (!demo.Screenshot(window, before) ||
        !RunXdotool(window, at + std::to_string(kSliderLeft + 5) + " " + y + " mousedown 1")) {
        return false;
    }
    const bool held = ShowsWithin(demo, window, picture, [&](const RgbaImage& shown) {
        return DifferingPixelsInField(shown, before, kMeshResolutionY, kSliderLeft, kSliderRight) >
               0;
    });
    const RgbaImage pressed = picture;
    const bool moved = held && RunXdotool(window, at + std::to_string(kPastPanel) + " " + y) &&
                       ShowsWithin(demo, window, picture, [&](const RgbaImage& shown) {
                           return DifferingPixelsInField(shown, pressed, kMeshResolutionY) > 0;
                       });
    return RunXdotool(window, "mouseup 1") && moved;
}

// The frames support/SwapRecorder.cpp wrote into `folder`, in the order they were swapped.
std::vector<RgbaImage> RecordedSwaps(const std::string& folder) {
    std::map<std::string, RgbaImage> byName;  // the names sort by swap number
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".rgba") {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        std::int32_t size[2] = {0, 0};
        file.read(reinterpret_cast<char*>(size), sizeof size);
        RgbaImage& frame = byName[entry.path().filename().string()];
        frame.width = size[0];
        frame.height = size[1];
        frame.rgba.resize(4 * static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]));
        file.read(reinterpret_cast<char*>(frame.rgba.data()),
                  static_cast<std::streamsize>(frame.rgba.size()));
        EXPECT_TRUE(file) << entry.path();
    }
    std::vector<RgbaImage> frames;
    for (auto& named : byName) {
        frames.push_back(std::move(named.second));
    }
    return frames;
}

// The pixels right of the panel: the scene alone.
std::vector<std::uint8_t> SceneBesidePanel(const RgbaImage& frame) {
    const int right = static_cast<int>(DesktopPanel::kLeft + DesktopPanel::kWidth) + 2;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < frame.height; ++y) {
        const auto row = frame.rgba.begin() + 4 * static_cast<std::ptrdiff_t>(y) * frame.width;
        pixels.insert(pixels.end(), row + 4 * right, row + 4 * frame.width);
    }
    return pixels;
}

}  // namespace

using DesktopPanelProgram = DemoOnDisplayTest;

TEST_F(DesktopPanelProgram, TabShowsThePanelItsSliderChangesThePictureAndTabHidesIt) {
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

    ASSERT_TRUE(StartDemo()) << demo.Err();

    // Hidden at start: the default view.
    EXPECT_TRUE(ShowsWithin(demo, window, picture, matches(defaultView, clockMask)))
        << ComparePictures(picture, defaultView, sceneTolerance, &clockMask).Describe();

    // Tab: the panel over the left of the picture, the rest as it was.
    ASSERT_TRUE(demo.SendKeys(window, "Tab"));
    EXPECT_TRUE(ShowsWithin(demo, window, picture, [&](const RgbaImage& shown) {
        return matches(defaultView, panelMask)(shown) &&
               DifferingPixelsInColumn(shown, defaultView) > kPanelShownPixels;
    })) << "no panel shown";
    WritePng("panel-shown.png", picture);

    // The mesh resolution's slider dragged past its right end, and past the panel's: 80, as
    // Shift+M 76 times.
    const std::string y = std::to_string(kMeshResolutionY);
    EXPECT_TRUE(DragToTheEnd(demo, window)) << "the slider did not follow the mouse";
    EXPECT_TRUE(ShowsWithin(demo, window, picture, matches(meshAt80, panelMask)))
        << ComparePictures(picture, meshAt80, sceneTolerance, &panelMask).Describe();
    WritePng("panel-dragged.png", picture);

    // Keys typed into the slider's field stay there: "w" does not switch the wireframe on,
    // and the text is refused on Enter with the table's message. With the clock stopped, the
    // field changes only when a click gives it the keyboard: its text is selected.
    ASSERT_TRUE(demo.SendKeys(window, "r"));
    RgbaImage before;
    ASSERT_TRUE(ShowsWithin(demo, window, before, [&](const RgbaImage& shown) {
        return demo.Screenshot(window, picture) && picture.rgba == shown.rgba;  // a still picture
    }));
    const std::string click = "mousemove --window " + window + " " +
                              std::to_string(kFieldLeft + 30) + " " + y + " click 1";
    ASSERT_EQ(std::system(Xdotool(window, click).c_str()), 0);
    ASSERT_TRUE(ShowsWithin(demo, window, picture, [&](const RgbaImage& shown) {
        return DifferingPixelsInField(shown, before, kMeshResolutionY) > 0;
    })) << "the field does not take the keyboard";
    ASSERT_TRUE(demo.SendKeys(window, "1 2 w Return"));
    const std::string refusal =
        "ParameterTable: \"12w\" is not a number; view.meshResolution keeps 80.\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (demo.Err() != refusal && std::chrono::steady_clock::now() < deadline) {
        demo.Screenshot(window, picture);  // a wait that looks at the window meanwhile
    }
    EXPECT_EQ(demo.Err(), refusal);
    EXPECT_TRUE(ShowsWithin(demo, window, picture, matches(meshAt80, panelMask)))
        << "the typed w reached the demo: "
        << ComparePictures(picture, meshAt80, sceneTolerance, &panelMask).Describe();

    // Text longer than the field takes is refused as a whole, not cut and taken.
    ASSERT_TRUE(demo.Screenshot(window, before));
    ASSERT_EQ(std::system(Xdotool(window, click).c_str()), 0);
    ASSERT_TRUE(ShowsWithin(demo, window, picture, [&](const RgbaImage& shown) {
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
    EXPECT_TRUE(ShowsWithin(demo, window, picture, matches(meshAt80, clockMask)))
        << ComparePictures(picture, meshAt80, sceneTolerance, &clockMask).Describe();

    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    const std::string out = demo.Out();
    EXPECT_EQ(out.find("OpenGL ERROR"), std::string::npos) << out;
    const std::string lastLines =
        "Press ESCAPE to exit.\n"
        "Press TAB to show or hide the parameter panel, 'G' for the next shading model, "
        "'P' for the probe, F5 to rebuild the shaders from the GLSL files, "
        "'X' to split the view between two shading models, '[' and ']' to move the divider.\n";
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), lastLines.size())), lastLines)
        << "nothing printed after the command list";
    EXPECT_EQ(demo.Err(), refusal + tooLong) << "nothing on standard error but the refusals";
    EXPECT_FALSE(std::filesystem::exists(DemoRunDirectory() + "/imgui.ini"));
}

// A colour picker open holds the keyboard as a field does: "s" typed while it is open does
// not switch the specular term off, and Escape closes the picker, not the demo. Only the next
// Escape ends it, with the picture as it was.
TEST_F(DesktopPanelProgram, KeysWhileAColourPickerIsOpenAreThePanelsAndEscapeClosesIt) {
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

    ASSERT_TRUE(StartDemo()) << demo.Err();
    ASSERT_TRUE(ShowsWithin(demo, window, picture, shows(clockMask)));
    ASSERT_TRUE(demo.SendKeys(window, "Tab"));
    ASSERT_TRUE(ShowsWithin(demo, window, picture, [&](const RgbaImage& shown) {
        return shows(panelMask)(shown) &&
               DifferingPixelsInColumn(shown, defaultView) > kPanelShownPixels;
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
    EXPECT_TRUE(ShowsWithin(demo, window, picture, [&](const RgbaImage& shown) {
        return DifferingPixelsInColumn(shown, before) > 1000;
    })) << "the group does not open";
    click(kSwatchX, kAmbientSwatchY);
    EXPECT_TRUE(ShowsWithin(demo, window, picture, [&](const RgbaImage& shown) {
        return !shows(panelMask)(shown);
    })) << "no picker over the scene";
    WritePng("panel-picker.png", picture);

    ASSERT_TRUE(demo.SendKeys(window, "s Escape"));
    EXPECT_TRUE(ShowsWithin(demo, window, picture, shows(panelMask)))
        << "the picker stays open: "
        << ComparePictures(picture, defaultView, sceneTolerance, &panelMask).Describe();
    EXPECT_TRUE(demo.IsRunning()) << "Escape in the picker ended the demo";
    ASSERT_TRUE(demo.SendKeys(window, "Tab"));
    EXPECT_TRUE(ShowsWithin(demo, window, picture, shows(clockMask)))
        << "the s typed in the picker reached the demo: "
        << ComparePictures(picture, defaultView, sceneTolerance, &clockMask).Describe();

    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Err(), "");
}

// A slider's change is drawn in the very swap whose panel first shows it, not a frame later:
// among the swaps from before the drag to after it, those whose mesh resolution field reads
// alike show the same scene. With the clock stopped, only the drag changes the picture.
TEST_F(DesktopPanelProgram, ASliderChangeIsDrawnInTheSwapThatShowsIt) {
    RgbaImage meshAt80, clockMask, picture;
    ASSERT_TRUE(ReadReference("mesh-resolution-80", meshAt80));
    ASSERT_TRUE(ReadReference("default-view-clock-mask", clockMask));
    const RgbaImage panelMask = WithPanelColumn(clockMask);
    const std::string swaps = std::filesystem::absolute("swaps").string();
    std::filesystem::remove_all(swaps);
    std::filesystem::create_directory(swaps);

    DemoStart start;
    start.environment = {"LD_PRELOAD=" PHONG_SWAP_RECORDER, "PHONG_SWAP_DIR=" + swaps};
    ASSERT_TRUE(StartDemo(start)) << demo.Err();
    ASSERT_TRUE(demo.SendKeys(window, "r Tab"));
    RgbaImage still;
    ASSERT_TRUE(ShowsWithin(demo, window, still, [&](const RgbaImage& shown) {
        return DifferingPixelsInColumn(shown, meshAt80) > kPanelShownPixels &&
               demo.Screenshot(window, picture) && picture.rgba == shown.rgba;
    })) << "no still picture with the panel";

    std::ofstream(swaps + "/record").put('\n');
    EXPECT_TRUE(DragToTheEnd(demo, window)) << "the slider did not follow the mouse";
    EXPECT_TRUE(ShowsWithin(demo, window, picture, [&](const RgbaImage& shown) {
        return ComparePictures(shown, meshAt80, sceneTolerance, &panelMask).Within(sceneTolerance);
    })) << ComparePictures(picture, meshAt80, sceneTolerance, &panelMask).Describe();
    // The swap on the screen was recorded before it was swapped.
    std::filesystem::remove(swaps + "/record");
    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);

    const std::vector<RgbaImage> frames = RecordedSwaps(swaps);
    ASSERT_GE(frames.size(), 2u) << "the drag changed no swap";
    EXPECT_GT(DifferingPixelsInField(frames.front(), frames.back(), kMeshResolutionY), 0)
        << "the field shows no change";
    EXPECT_NE(SceneBesidePanel(frames.front()), SceneBesidePanel(frames.back()))
        << "the scene beside the panel shows no change";
    for (size_t i = 1; i < frames.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (DifferingPixelsInField(frames[i], frames[j], kMeshResolutionY) == 0 &&
                SceneBesidePanel(frames[i]) != SceneBesidePanel(frames[j])) {
                ADD_FAILURE() << "swaps " << j << " and " << i << " of the recorded "
                              << frames.size() << " show the same field over different scenes";
                WritePng("swap-" + std::to_string(j) + ".png", frames[j]);
                WritePng("swap-" + std::to_string(i) + ".png", frames[i]);
            }
        }
    }
}

// The shading model's line, after the mesh resolution and "objects hidden", is a list of the
// four models: one chosen there is drawn, "Reset all" brings back the start model, and the
// next G steps on from that.
TEST_F(DesktopPanelProgram, TheShadingModelIsChosenFromItsListAndResetWithTheRest) {
    RgbaImage defaultView, clockMask, picture;
    ASSERT_TRUE(ReadReference("default-view", defaultView));
    ASSERT_TRUE(ReadReference("default-view-clock-mask", clockMask));
    const RgbaImage panelMask = WithPanelColumn(clockMask);
    auto isDefaultView = [&](const RgbaImage& shown) {
        return ComparePictures(shown, defaultView, sceneTolerance, &panelMask)
            .Within(sceneTolerance);
    };

    ASSERT_TRUE(StartDemo()) << demo.Err();
    ASSERT_TRUE(demo.SendKeys(window, "Tab"));
    ASSERT_TRUE(ShowsWithin(demo, window, picture, [&](const RgbaImage& shown) {
        return isDefaultView(shown) &&
               DifferingPixelsInColumn(shown, defaultView) > kPanelShownPixels;
    })) << "no panel shown";

    // The list opens under its line, its options a line of text (13 pixels) and 4 apart,
    // after the panel's padding; the third is per vertex with the reflection vector.
    constexpr int kListTop = kShadingModelListY;
    constexpr int kThirdOption = kListTop + kFrameHeight + kPadding + 2 * (13 + 4) + 6;
    const std::string at = "mousemove --window " + window + " ";
    // The list opened first, its options drawn over the lines below, then the third chosen.
    const RgbaImage closed = picture;
    ASSERT_TRUE(RunXdotool(window, at + std::to_string(kSliderLeft + 30) + " " +
                                       std::to_string(kListTop + kFrameHeight / 2) + " click 1"));
    ASSERT_TRUE(ShowsWithin(demo, window, picture, [&](const RgbaImage& shown) {
        return DifferingPixelsInField(shown, closed, kThirdOption, kSliderLeft, kFieldRight) > 0;
    })) << "the list does not open";
    ASSERT_TRUE(RunXdotool(window, at + std::to_string(kSliderLeft + 30) + " " +
                                       std::to_string(kThirdOption) + " click 1"));
    EXPECT_TRUE(ShowsWithin(demo, window, picture, [&](const RgbaImage& shown) {
        return !isDefaultView(shown);
    })) << "the chosen model is not drawn";
    WritePng("panel-gouraud.png", picture);
    ASSERT_TRUE(demo.SendKeys(window, "g"));  // from that model to the next
    EXPECT_TRUE(
        demo.WaitForOutput("Shading model: per vertex, halfway vector (Gouraud with "
                           "Blinn-Phong's highlight, as OpenGL's fixed function).\n"))
        << demo.Out();

    const std::string resetAll = at + std::to_string(kSliderLeft + 20) + " " +
                                 std::to_string(static_cast<int>(DesktopPanel::kTop) +
                                                kFrameHeight + kPadding + kFrameHeight / 2) +
                                 " click 1";
    ASSERT_EQ(std::system(Xdotool(window, resetAll).c_str()), 0);
    EXPECT_TRUE(ShowsWithin(demo, window, picture, isDefaultView))
        << ComparePictures(picture, defaultView, sceneTolerance, &panelMask).Describe();

    ASSERT_TRUE(demo.SendKeys(window, "g"));
    EXPECT_TRUE(demo.WaitForOutput("Shading model: per pixel, halfway vector (Blinn-Phong).\n"))
        << demo.Out();
    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Err(), "");
}

// Tab is the demo's key alone. Seen by the library as well, a Tab pressed while the panel
// has been shown before would move the keyboard into the panel's first field in the frame
// that shows it again, and the keys after it, Escape too, would be typed there: the next key
// must reach the demo (w: the wireframe), and Escape must end it.
TEST_F(DesktopPanelProgram, KeysAfterTheTabThatShowsThePanelReachTheDemo) {
    RgbaImage defaultView, clockMask, picture;
    ASSERT_TRUE(ReadReference("default-view", defaultView));
    ASSERT_TRUE(ReadReference("default-view-clock-mask", clockMask));
    const RgbaImage panelMask = WithPanelColumn(clockMask);
    ASSERT_TRUE(StartDemo()) << demo.Err();
    ASSERT_TRUE(ShowPanel()) << "no panel at its place";
    ASSERT_TRUE(demo.SendKeys(window, "Tab"));
    ASSERT_TRUE(ShowsWithin(demo, window, picture, [](const RgbaImage& shown) {
        return !PanelAtItsPlace(shown);
    })) << "Tab did not hide the panel";
    ASSERT_TRUE(ShowPanel()) << "Tab did not show the panel again";

    ASSERT_TRUE(demo.SendKeys(window, "w"));
    EXPECT_TRUE(ShowsWithin(demo, window, picture, [&](const RgbaImage& shown) {
        return !ComparePictures(shown, defaultView, sceneTolerance, &panelMask)
                    .Within(sceneTolerance);
    })) << "w did not reach the demo: no wireframe";
    WritePng("panel-wireframe.png", picture);
    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0) << "Escape did not end the demo";
    EXPECT_EQ(demo.Err(), "");
}

// A window made very small and then large again leaves the panel where it was: its title bar
// and left column in sight, and Tab hides it and shows it there again.
TEST_F(DesktopPanelProgram, ThePanelStaysAtItsPlaceAfterTheWindowWasVerySmall) {
    ASSERT_TRUE(StartDemo()) << demo.Err();
    ASSERT_TRUE(ShowPanel()) << "no panel at its place";
    RgbaImage picture;
    for (const auto& [width, height] : {std::pair{1, 1}, {10, 10}, {800, 1}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        ASSERT_TRUE(demo.Resize(window, width, height));
        EXPECT_TRUE(ShowsWithin(demo, window, picture, [w = width, h = height](const RgbaImage& p) {
            return p.width == w && p.height == h;
        })) << "no picture of that size";
        ASSERT_TRUE(demo.Resize(window, 800, 600));
        EXPECT_TRUE(ShowsWithin(demo, window, picture, PanelAtItsPlace))
            << "the panel is not at its place at 800 x 600";
        WritePng("panel-after-" + std::to_string(width) + "x" + std::to_string(height) + ".png",
                 picture);
    }
    ASSERT_TRUE(demo.SendKeys(window, "Tab"));
    EXPECT_TRUE(ShowsWithin(demo, window, picture, [](const RgbaImage& shown) {
        return !PanelAtItsPlace(shown);
    })) << "Tab did not hide the panel";
    EXPECT_TRUE(ShowPanel()) << "Tab did not show the panel at its place again";
    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Err(), "");
}
