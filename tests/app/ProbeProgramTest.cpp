// The probe in the real program under the test display, driven with xdotool as a student
// would: P switches it on at the window's centre, Tab shows the panel with its section and the
// ring over the probed pixel, a click on the picture moves the ring there, a right-click
// removes it, and the program's messages stay as they were.
#include <gtest/gtest.h>

#include <cstdlib>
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

std::string Mouse(const std::string& window, int x, int y, int button) {
    return "xdotool windowfocus --sync " + window + " mousemove --window " + window + " " +
           std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button) +
           " 2>/dev/null";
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
