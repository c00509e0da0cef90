// The probe in the real program under the test display, driven with xdotool as a student
// would: P switches it on at the window's centre, Tab shows the panel with its section and the
// ring over the probed pixel, a click on the picture moves the ring there, a right-click
// removes it, and the program's messages stay as they were. At the default 800 x 600 the
// panel and the probe's window leave the probed point, its arrows and most of the picture in
// view, and the ring stays when the probe's window is folded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "support/DemoProcess.h"
#include "support/PngFile.h"

namespace {

// The ring's magenta pixels within 10 pixels of window point (x, y) from the top left.
int RingPixelsAround(const RgbaImage& image, int x, int y) {
    int n = 0;
    for (int row = y - 10; row <= y + 10; ++row) {
        for (int column = x - 10; column <= x + 10; ++column) {
            if (row < 0 || row >= image.height || column < 0 || column >= image.width) {
                continue;
            }
            const size_t i =
                4 * static_cast<size_t>((image.height - 1 - row) * image.width + column);
            n += image.rgba[i] > 200 && image.rgba[i + 1] < 120 && image.rgba[i + 2] > 200;
        }
    }
    return n;
}

std::string Mouse(const std::string& window, int x, int y, int button, int clicks = 1) {
    return "xdotool windowfocus --sync " + window + " mousemove --window " + window + " " +
           std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
           std::to_string(clicks) + " " + std::to_string(button) + " 2>/dev/null";
}

// How many of the pixels within `radius` of window point (x, y) (all of them: a radius of 0)
// are the same in both pictures, as a fraction.
double SameFraction(const RgbaImage& a, const RgbaImage& b, int x = 0, int y = 0, int radius = 0) {
    int same = 0, all = 0;
    for (int row = 0; row < a.height; ++row) {
        for (int column = 0; column < a.width; ++column) {
            if (radius > 0 &&
                (column - x) * (column - x) + (row - y) * (row - y) > radius * radius) {
                continue;
            }
            const size_t i = 4 * (static_cast<size_t>(a.height - 1 - row) * a.width + column);
            ++all;
            same += a.rgba[i] == b.rgba[i] && a.rgba[i + 1] == b.rgba[i + 1] &&
                    a.rgba[i + 2] == b.rgba[i + 2];
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(same) / all;
}

// Waits until the window shows the same picture twice running, and `wanted` holds for it.
bool WaitForSteadyPicture(DemoProcess& demo, const std::string& window, RgbaImage& shown,
                          const std::function<bool(const RgbaImage&)>& wanted) {
    RgbaImage last;
    return demo.WaitForPicture(
        window,
        [&](const RgbaImage& now) {
            const bool steady = now.rgba == last.rgba && wanted(now);
            last = now;
            return steady;
        },
        shown);
}

constexpr int kWidth = 1280, kHeight = 900;
constexpr int kCentreX = kWidth / 2, kCentreY = kHeight / 2;
constexpr int kSphereX = 450,
              kSphereY = 570;    // the left sphere, clear of the panel and the probe's window
constexpr int kCylinderY = 580;  // the cylinder, below the window's centre
constexpr int kPanelX = 60, kPanelY = 62;  // the panel's hint under "Reset all"

}  // namespace

using ProbeProgram = DemoOnDisplayTest;

TEST_F(ProbeProgram, PShowsTheProbeAClickMovesItAndARightClickRemovesIt) {
    ASSERT_TRUE(StartWithWindowOfSize(kWidth, kHeight));
    RgbaImage picture;

    ASSERT_TRUE(demo.SendKeys(window, "p"));
    ASSERT_TRUE(ShowPanel());
    EXPECT_TRUE(demo.WaitForPicture(
        window,
        [](const RgbaImage& shown) { return RingPixelsAround(shown, kCentreX, kCentreY) > 10; },
        picture))
        << "no ring at the window's centre";

    ASSERT_EQ(std::system(Mouse(window, kSphereX, kSphereY, 1).c_str()), 0);
    EXPECT_TRUE(demo.WaitForPicture(
        window,
        [](const RgbaImage& shown) {
            return RingPixelsAround(shown, kSphereX, kSphereY) > 10 &&
                   RingPixelsAround(shown, kCentreX, kCentreY) == 0;
        },
        picture))
        << "the ring did not move to the click";
    WritePng("probe-placed.png", picture);

    // A click on the panel is the panel's. Q, typed after it, shows when both have arrived:
    // the cylinder in front goes.
    const size_t cylinder = 4 * static_cast<size_t>((kHeight - 1 - kCylinderY) * kWidth + kCentreX);
    const int cylinderGreen = picture.rgba[cylinder + 1];
    ASSERT_EQ(std::system(Mouse(window, kPanelX, kPanelY, 1).c_str()), 0);
    ASSERT_TRUE(demo.SendKeys(window, "q"));
    EXPECT_TRUE(demo.WaitForPicture(
        window,
        [&](const RgbaImage& shown) {
            return std::abs(shown.rgba[cylinder + 1] - cylinderGreen) > 30;
        },
        picture))
        << "q did not hide the objects";
    EXPECT_GT(RingPixelsAround(picture, kSphereX, kSphereY), 10) << "the ring left the sphere";
    EXPECT_EQ(RingPixelsAround(picture, kPanelX, kPanelY), 0) << "a click on the panel moved it";

    ASSERT_EQ(std::system(Mouse(window, kSphereX, kSphereY, 3).c_str()), 0);
    EXPECT_TRUE(demo.WaitForPicture(
        window,
        [](const RgbaImage& shown) { return RingPixelsAround(shown, kSphereX, kSphereY) == 0; },
        picture))
        << "the right-click left the ring";

    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Err(), "");
}

// The default window, with the panel and the probe's window shown: the picture seen without
// them is the reference for what they leave uncovered.
TEST_F(ProbeProgram, AtTheDefaultSizeTheWindowsLeaveThePointItsArrowsAndHalfThePicture) {
    constexpr int kDefaultWidth = 800, kDefaultHeight = 600;
    constexpr int kX = kDefaultWidth / 2, kY = kDefaultHeight / 2;  // where P puts the probe
    ASSERT_TRUE(StartWithWindowOfSize(kDefaultWidth, kDefaultHeight));
    ASSERT_TRUE(demo.SendKeys(window, "r p"));  // the clock stands still: pictures compare
    RgbaImage bare, covered;
    ASSERT_TRUE(WaitForSteadyPicture(demo, window, bare, [](const RgbaImage&) { return true; }));
    ASSERT_TRUE(ShowPanel());
    ASSERT_TRUE(WaitForSteadyPicture(demo, window, covered, [&](const RgbaImage& shown) {
        return RingPixelsAround(shown, kX, kY) > 10;
    }));
    WritePng("probe-800x600.png", covered);
    EXPECT_GE(SameFraction(covered, bare), 0.5) << "at least half the picture in view";
    EXPECT_EQ(SameFraction(covered, bare, kX, kY, 1), 1.0) << "the probed pixel";
    // The arrows reach about 60 pixels; only the ring and the labels are drawn over them.
    EXPECT_GE(SameFraction(covered, bare, kX, kY, 60), 0.95) << "the arrows";

    // Folded with a double click on its title bar, the window leaves the picture under it,
    // and the ring stays.
    constexpr int kTitleX = kDefaultWidth - 150, kTitleY = 10, kUnderTitleY = 150;
    ASSERT_EQ(std::system(Mouse(window, kTitleX, kTitleY, 1, 2).c_str()), 0);
    RgbaImage folded;
    EXPECT_TRUE(WaitForSteadyPicture(demo, window, folded, [&](const RgbaImage& shown) {
        return SameFraction(shown, bare, kTitleX, kUnderTitleY, 20) == 1.0;
    })) << "the probe's window did not fold";
    WritePng("probe-folded.png", folded);
    EXPECT_GT(RingPixelsAround(folded, kX, kY), 10) << "the ring went with the window";

    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Err(), "");
}

// A click close to the probe's window puts the point's arrows under it: the window steps
// aside, and the point and its arrows show as they do without the windows.
TEST_F(ProbeProgram, TheProbesWindowStepsAsideFromThePointAndItsArrows) {
    constexpr int kWallX = 480, kWallY = 280;  // the wall, beside the window's first place
    ASSERT_TRUE(StartWithWindowOfSize(800, 600));
    ASSERT_TRUE(demo.SendKeys(window, "r p"));
    ASSERT_TRUE(ShowPanel());
    ASSERT_EQ(std::system(Mouse(window, kWallX, kWallY, 1).c_str()), 0);
    RgbaImage covered, bare;
    ASSERT_TRUE(WaitForSteadyPicture(demo, window, covered, [&](const RgbaImage& shown) {
        return RingPixelsAround(shown, kWallX, kWallY) > 10;
    }));
    WritePng("probe-stepped-aside.png", covered);
    if (const char* screenshot = std::getenv("PHONG_PROBE_SCREENSHOT")) {  // the README's
        EXPECT_TRUE(WritePng(screenshot, covered));
    }
    ASSERT_TRUE(demo.SendKeys(window, "Tab"));
    ASSERT_TRUE(WaitForSteadyPicture(demo, window, bare, [&](const RgbaImage& shown) {
        return RingPixelsAround(shown, kWallX, kWallY) == 0;
    }));
    EXPECT_EQ(SameFraction(covered, bare, kWallX, kWallY, 1), 1.0) << "the probed pixel";
    EXPECT_GE(SameFraction(covered, bare, kWallX, kWallY, 60), 0.95) << "the arrows";

    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Err(), "");
}

// In a per-vertex model the probed triangle's corners are marked on the picture. At the
// window's centre the probe is on the wall, one quad of two triangles: the triangle's three
// corners are three of the wall's four, and the fourth stays as the scene drew it. (The third
// corner, at the wall's top right, is under the probe's window, and not looked at.)
TEST_F(ProbeProgram, PerVertexTheTrianglesCornersAreMarkedOnThePicture) {
    const struct {
        int x, y;
        bool marked;
    } wallCorners[] = {{256, 362, true}, {543, 362, true}, {251, 220, false}};
    ASSERT_TRUE(StartWithWindowOfSize(800, 600));
    ASSERT_TRUE(demo.SendKeys(window, "r g g p"));  // per vertex, reflection vector
    ASSERT_TRUE(ShowPanel());
    RgbaImage marked, bare;
    ASSERT_TRUE(WaitForSteadyPicture(demo, window, marked, [](const RgbaImage& shown) {
        return RingPixelsAround(shown, 400, 300) > 10;
    }));
    WritePng("probe-per-vertex.png", marked);
    ASSERT_TRUE(demo.SendKeys(window, "Tab"));
    ASSERT_TRUE(WaitForSteadyPicture(demo, window, bare, [](const RgbaImage& shown) {
        return RingPixelsAround(shown, 400, 300) == 0;
    }));
    for (const auto& corner : wallCorners) {
        SCOPED_TRACE(testing::Message() << "(" << corner.x << ", " << corner.y << ")");
        const double same = SameFraction(marked, bare, corner.x, corner.y, 4);
        if (corner.marked) {
            EXPECT_LT(same, 0.5) << "a dot on the corner";
        } else {
            EXPECT_EQ(same, 1.0) << "no dot on the wall's other corner";
        }
    }
    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Err(), "");
}
