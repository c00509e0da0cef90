// Picture comparison with a tolerance for rasterisation noise and none for changed objects.
#include "support/PictureCheck.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// Judges two pictures pixel by pixel, then looks for clusters among the pixels that are off.
// ComparePictures fills a map of differing pixels and has CountSolidPatches search it;
// PictureMatches turns the result into a test assertion and saves pictures on failure. A mask from
// MarkDifferingPixels can be passed as the ignore picture, which excludes its non-black pixels
// from the comparison.
const std::uint8_t kOpaque = 255;

// Alpha plays no part here: the masks are opaque everywhere, so counting it would leave out the
// whole picture.
bool Ignored(const RgbaImage* ignore, size_t pixel) {
    return ignore != nullptr && (ignore->rgba[4 * pixel] | ignore->rgba[4 * pixel + 1] |
                                 ignore->rgba[4 * pixel + 2]) != 0;
}

// The buffer length is checked as well as the dimensions, because the loops index rgba without
// further bounds checks.
bool SameSize(const RgbaImage& a, const RgbaImage& b) {
    return a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size() &&
           a.rgba.size() == size_t(a.width) * size_t(a.height) * 4;
}

// Count of differing pixels in each square of patch x patch whose lower-left corner is (x, y),
// through a summed-area table of the map of differing pixels.
int CountSolidPatches(const std::vector<std::uint8_t>& differs, int width, int height, int patch) {
    // A patch of 0 or less turns this check off, and one larger than the picture can't fit
    // anywhere.
    if (patch <= 0 || patch > width || patch > height) {
        return 0;
    }
    // at(x, y) holds the number of differing pixels left of column x and below row y. The extra
    // row and column of zeros spare the sums a special case at the edges.
    std::vector<int> sums(size_t(width + 1) * (height + 1), 0);
    auto at = [&](int x, int y) -> int& { return sums[size_t(y) * (width + 1) + x]; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The left and lower sums both contain the rectangle they share, so it is subtracted
            // once.
            at(x + 1, y + 1) =
                differs[size_t(y) * width + x] + at(x, y + 1) + at(x + 1, y) - at(x, y);
        }
    }
    int solid = 0;
    const int full = patch * patch;
    for (int y = 0; y + patch <= height; ++y) {
        for (int x = 0; x + patch <= width; ++x) {
            // Four lookups give the count in a square whatever its size. With patch 3, full is 9;
            // overlapping squares count separately, so a solid 4 x 4 block yields 4 patches.
            if (at(x + patch, y + patch) - at(x, y + patch) - at(x + patch, y) + at(x, y) == full) {
                ++solid;
            }
        }
    }
    return solid;
}

// Both pictures must have the same size, which PictureMatches makes sure of before calling.
RgbaImage DifferenceMap(const RgbaImage& actual, const RgbaImage& expected, int channel,
                        const RgbaImage* ignore) {
    RgbaImage map{actual.width, actual.height, std::vector<std::uint8_t>(actual.rgba.size())};
    for (size_t i = 0; i < map.rgba.size() / 4; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            worst = std::max(worst,
                             std::abs(int(actual.rgba[4 * i + c]) - int(expected.rgba[4 * i + c])));
        }
        // Ignored pixels come out dark grey, which tells them apart from compared pixels within
        // the tolerance, shown black.
        const std::uint8_t shade = Ignored(ignore, i) ? 64 : worst > channel ? 255 : 0;
        map.rgba[4 * i] = map.rgba[4 * i + 1] = map.rgba[4 * i + 2] = shade;
        map.rgba[4 * i + 3] = kOpaque;
    }
    return map;
}

}  // namespace

const PictureTolerance sceneTolerance{16, 40, 3};

std::string PictureDifference::Describe() const {
    if (!sizesMatch) {
        return "the pictures differ in size";
    }
    std::ostringstream text;
    text << differingPixels << " differing pixels, " << solidPatches
         << " solid patches, largest channel difference " << largestChannelDifference;
    if (firstX >= 0) {
        text << ", one at (" << firstX << ", " << firstY << ") from the bottom left";
    }
    return text.str();
}

PictureDifference ComparePictures(const RgbaImage& actual, const RgbaImage& expected,
                                  const PictureTolerance& tolerance, const RgbaImage* ignore) {
    PictureDifference result;
    // A mask of another size fails the comparison too, since its pixels couldn't be matched up.
    result.sizesMatch =
        SameSize(actual, expected) && (ignore == nullptr || SameSize(*ignore, actual));
    if (!result.sizesMatch) {
        return result;
    }
    const size_t count = actual.rgba.size() / 4;
    std::vector<std::uint8_t> differs(count, 0);
    for (size_t i = 0; i < count; ++i) {
        if (Ignored(ignore, i)) {
            continue;
        }
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            worst = std::max(worst,
                             std::abs(int(actual.rgba[4 * i + c]) - int(expected.rgba[4 * i + c])));
        }
        // Recorded before the tolerance test, so the report shows how close a passing picture came
        // to the limit.
        result.largestChannelDifference = std::max(result.largestChannelDifference, worst);
        // The limit itself still passes: with channel 16, a difference of 16 is accepted and 17 is
        // counted.
        if (worst > tolerance.channel) {
            differs[i] = 1;
            if (result.differingPixels++ == 0) {
                // Turns the index back into a position: at width 800, pixel 1605 is x 5, y 2.
                result.firstX = int(i % size_t(actual.width));
                result.firstY = int(i / size_t(actual.width));
            }
        }
    }
    result.solidPatches = CountSolidPatches(differs, actual.width, actual.height, tolerance.patch);
    return result;
}

::testing::AssertionResult PictureMatches(const RgbaImage& actual, const RgbaImage& expected,
                                          const PictureTolerance& tolerance,
                                          const std::string& name, const RgbaImage* ignore) {
    const PictureDifference difference = ComparePictures(actual, expected, tolerance, ignore);
    if (difference.Within(tolerance)) {
        return ::testing::AssertionSuccess();
    }
    WritePng(name + "-actual.png", actual);
    if (difference.sizesMatch) {
        WritePng(name + "-difference.png",
                 DifferenceMap(actual, expected, tolerance.channel, ignore));
    }
    return ::testing::AssertionFailure()
           << name << ": " << difference.Describe() << " (allowed: " << tolerance.maxDifferingPixels
           << " pixels off by more than " << tolerance.channel << ", no solid " << tolerance.patch
           << " x " << tolerance.patch << " patch); see " << name << "-actual.png and " << name
           << "-difference.png";
}

void MarkDifferingPixels(const RgbaImage& a, const RgbaImage& b, RgbaImage& mask) {
    // An empty or wrongly sized mask is replaced by an opaque black one; a fitting mask keeps its
    // marks, so repeated calls accumulate them.
    if (!SameSize(mask, a)) {
        mask = RgbaImage{a.width, a.height, std::vector<std::uint8_t>(a.rgba.size(), 0)};
        for (size_t i = 3; i < mask.rgba.size(); i += 4) {
            mask.rgba[i] = kOpaque;
        }
    }
    if (!SameSize(a, b)) {
        return;
    }
    for (size_t i = 0; i < a.rgba.size() / 4; ++i) {
        // Compares the three colour bytes exactly, without a tolerance.
        if (!std::equal(&a.rgba[4 * i], &a.rgba[4 * i + 3], &b.rgba[4 * i])) {
            mask.rgba[4 * i] = mask.rgba[4 * i + 1] = mask.rgba[4 * i + 2] = kOpaque;
        }
    }
}
