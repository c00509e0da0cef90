// The split view in the real program under the test display, driven with xdotool: X cuts the
// picture at its middle, and with the panel shown a press on the divider drags it along.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/DemoProcess.h"
#include "support/PngFile.h"

namespace {

constexpr int kWidth = 1280, kHeight = 900;

// Whether window column x (from the left) is the divider's grey (white while it is held) at
// the top, middle and bottom.
bool DividerAt(const RgbaImage& image, int x, int grey = 217) {
    if (image.width != kWidth || image.height != kHeight) {
        return false;
    }
    for (int row : {1, kHeight / 2, kHeight - 2}) {
        const size_t i = 4 * (static_cast<size_t>(row) * kWidth + x);
        for (int ch = 0; ch < 3; ++ch) {
            if (image.rgba[i + ch] != grey) {
                return false;
            }
        }
    }
    return true;
}

bool Xdotool(const std::string& window, const std::string& steps) {
    return std::system(
               ("xdotool windowfocus --sync " + window + " " + steps + " 2>/dev/null").c_str()) ==
           0;
}

std::string MoveTo(const std::string& window, int x, int y) {
    return "mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y);
}

}  // namespace

using SplitViewProgram = DemoOnDisplayTest;

TEST_F(SplitViewProgram, XSplitsThePictureAndTheDividerFollowsADrag) {
    ASSERT_TRUE(StartWithWindowOfSize(kWidth, kHeight));
    RgbaImage picture;
    ASSERT_TRUE(demo.Screenshot(window, picture));
    EXPECT_FALSE(DividerAt(picture, kWidth / 2)) << "no divider before X";

    ASSERT_TRUE(demo.SendKeys(window, "x"));
    ASSERT_TRUE(ShowPanel());
    EXPECT_TRUE(demo.WaitForPicture(
        window, [](const RgbaImage& shown) { return DividerAt(shown, kWidth / 2); }, picture))
        << "X drew no divider at the middle";

    // Pressed 3 pixels right of the cut, held, moved by 260 and released: the cut at 900.
    ASSERT_TRUE(Xdotool(window, MoveTo(window, kWidth / 2 + 3, 300) + " mousedown 1"));
    EXPECT_TRUE(demo.WaitForPicture(
        window, [](const RgbaImage& shown) { return DividerAt(shown, kWidth / 2, 255); }, picture))
        << "the press did not take hold of the divider";
    ASSERT_TRUE(Xdotool(window, MoveTo(window, 903, 320)));
    EXPECT_TRUE(demo.WaitForPicture(
        window,
        [](const RgbaImage& shown) {
            return DividerAt(shown, 900, 255) && !DividerAt(shown, 640, 255);
        },
        picture))
        << "the divider did not follow the drag";
    ASSERT_TRUE(Xdotool(window, "mouseup 1"));
    EXPECT_TRUE(demo.WaitForPicture(
        window, [](const RgbaImage& shown) { return DividerAt(shown, 900); }, picture))
        << "the divider stayed held after the release";
    WritePng("split-dragged.png", picture);

    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Out().find("ParameterTable"), std::string::npos) << demo.Out();
    EXPECT_EQ(demo.Err(), "");
}
