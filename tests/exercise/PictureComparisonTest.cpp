// The comparison of a student's picture with the reference's, exactly, on small pictures.
#include <gtest/gtest.h>

#include <vector>

#include "app/exercise/PictureComparison.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Pixels count along the rows from 0, so in a picture 4 wide pixel 9 is x 1, y 2.
struct Change {
    int pixel, channel, by;  // the student's picture: channel `channel` of pixel `pixel` + by
};

// The share is the number of pixels beyond the tolerance divided by all 12. The largest difference
// and its place also cover differences within the tolerance, and the place is 0, 0 when the
// pictures are equal.
struct ComparisonCase {
    const char* name;
    ExerciseTolerance tolerance;
    std::vector<Change> changes;
    double share;
    int largest, worstX, worstY;
    bool passed;
};

// Width and height differ so that a mix-up of x and y, or of the row length, shows in the worst
// pixel.
constexpr int kWidth = 4, kHeight = 3;  // 12 pixels

// In the last case pixels 6 and 10 both differ by 40, one up and one down; pixel 6, at x 2, y 1,
// comes first and wins. Pixel 2 differs by 5, within the limit of 10, so the share is 2 of 12.
const ComparisonCase comparisonCases[] = {
    {"the same pictures", {0, 0.0}, {}, 0.0, 0, 0, 0, true},
    {"a difference at the limit does not count", {3, 0.0}, {{9, 1, 3}}, 0.0, 3, 1, 2, true},
    {"one past the limit counts", {3, 0.0}, {{9, 1, 4}}, 1.0 / 12, 4, 1, 2, false},
    {"alpha is a channel too", {0, 0.0}, {{11, 3, -2}}, 1.0 / 12, 2, 3, 2, false},
    {"a share at the limit passes", {0, 2.0 / 12}, {{0, 0, 9}, {7, 2, 1}}, 2.0 / 12, 9, 0, 0, true},
    {"a share past the limit fails",
     {0, 2.0 / 12},
     {{0, 0, 1}, {7, 2, 1}, {9, 1, -1}},
     3.0 / 12,
     1,
     0,
     0,
     false},
    {"the worst pixel is the first with the largest difference",
     {10, 1.0},
     {{2, 0, 5}, {6, 2, 40}, {10, 1, -40}},
     2.0 / 12,
     40,
     2,
     1,
     true},
};

void PrintTo(const ComparisonCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureComparisonTest : public ::testing::TestWithParam<ComparisonCase> {};

TEST_P(PictureComparisonTest, SharesLargestAndWorst) {
    const ComparisonCase& c = GetParam();
    Bytes reference(kWidth * kHeight * 4);
    for (size_t i = 0; i < reference.size(); ++i) {
        // The 48 bytes run from 100 to 147, all different, and far enough from 0 and 255 that no
        // change in the table wraps around.
        reference[i] = static_cast<unsigned char>(100 + i % 50);
    }
    Bytes student = reference;
    for (const Change& change : c.changes) {
        // Four bytes per pixel: channel 1 of pixel 9 is byte 37, which holds 137.
        student[change.pixel * 4 + change.channel] =
            static_cast<unsigned char>(student[change.pixel * 4 + change.channel] + change.by);
    }
    const PictureComparison result =
        ComparePictures(student, reference, kWidth, kHeight, c.tolerance);
    EXPECT_DOUBLE_EQ(result.shareDiffering, c.share);
    EXPECT_EQ(result.largestDifference, c.largest);
    EXPECT_EQ(result.worstX, c.worstX);
    EXPECT_EQ(result.worstY, c.worstY);
    EXPECT_EQ(result.passed, c.passed);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureComparisonTest, ::testing::ValuesIn(comparisonCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// The difference picture: red beyond the tolerance, else grey four times the difference
// (at most white), opaque.
TEST(PictureDifferenceTest, RedBeyondGreyWithin) {
    const Bytes reference = {10, 10, 10, 255, 10, 10, 10, 255, 10, 10, 10, 255, 0, 0, 0, 0};
    const Bytes student = {10, 10, 10, 255, 13, 10, 10, 255, 10, 90, 10, 255, 0, 0, 200, 0};
    // The limit of 100 sorts the four pixels by difference: 0 gives black, 3 gives grey 12, 80
    // would give 320 and stops at 255, and 200 is beyond it and gives red. The last pixel has
    // alpha 0 in both inputs, yet must come out opaque.
    const PictureComparison result = ComparePictures(student, reference, 2, 2, {100, 1.0});
    const Bytes expected = {0, 0, 0, 255, 12, 12, 12, 255, 255, 255, 255, 255, 255, 0, 0, 255};
    EXPECT_EQ(result.difference, expected);
}

}  // namespace
