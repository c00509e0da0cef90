// BmpWriter: the files it writes come back through the demo's reader the right way up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/BmpImage.h"
#include "support/CaptureOutput.h"
#include "tools/BmpWriter.h"

// A 3 x 2 picture (3 pixels need 3 padding bytes per row) with a different colour in every
// pixel, channels outside [0, 1] and one halfway value. The reader gives the bottom row
// first, in red, green, blue order, zero-padded, as OpenGL takes it.
TEST(BmpWriter, WritesRowsBottomUpInRgbOrderWithClampedRoundedChannels) {
    RgbCanvas canvas(3, 2);
    canvas.Set(0, 0, {1.0, 0.0, 0.0});  // top row
    canvas.Set(1, 0, {0.0, 1.0, 0.0});
    canvas.Set(2, 0, {0.0, 0.0, 1.0});
    canvas.Set(0, 1, {1.5, -0.2, 0.5});  // bottom row
    canvas.Set(1, 1, {0.2, 0.4, 0.6});
    canvas.Set(2, 1, {0.998, 0.002, 1.0});
    ASSERT_TRUE(BmpWriter::Write(canvas, "small.bmp"));

    BmpImage image;
    ASSERT_TRUE(image.ReadBmp("small.bmp"));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    const std::vector<unsigned char> expected = {
        255, 0, 128, 51, 102, 153, 254, 1, 255, 0, 0, 0,  // bottom row of the picture
        255, 0, 0,   0,  255, 0,   0,   0, 255, 0, 0, 0,  // top row
    };
    EXPECT_EQ(std::vector<unsigned char>(image.pixels, image.pixels + 24), expected);
}

TEST(BmpWriter, UnwritablePathFailsWithAMessage) {
    RgbCanvas canvas(1, 1);
    bool written = true;
    const CapturedOutput output =
        CaptureOutput([&] { written = BmpWriter::Write(canvas, "no-such-folder/x.bmp"); });
    EXPECT_FALSE(written);
    EXPECT_EQ(output.err, "BmpWriter: cannot write no-such-folder/x.bmp\n");
    EXPECT_EQ(output.out, "");
}
