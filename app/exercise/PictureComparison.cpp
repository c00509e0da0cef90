// Two pictures compared channel by channel.
#include "app/exercise/PictureComparison.h"

#include <algorithm>
#include <cstdlib>

#include "common/Assert.h"

namespace {
// A difference of 5 is drawn as grey 20; from 64 upwards the product passes 255 and is held there.
constexpr int kShownDifferenceScale = 4;  // a difference of a few levels shows in the picture
}

PictureComparison ComparePictures(const std::vector<unsigned char>& student,
                                  const std::vector<unsigned char>& reference, int width,
                                  int height, const ExerciseTolerance& tolerance) {
    // Both factors are widened before multiplying, so that the product is not computed in int,
    // where a large size could overflow.
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    PH_ASSERT("PictureComparison", student.size() == pixels * 4 && reference.size() == pixels * 4);
    PictureComparison result;
    // The zeros matter: for a pixel beyond the tolerance only red and alpha are written below, and
    // green and blue stay 0 from here.
    result.difference.assign(pixels * 4, 0);
    std::size_t differing = 0;
    for (std::size_t p = 0; p < pixels; ++p) {
        int largest = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            const int d = std::abs(int(student[p * 4 + c]) - int(reference[p * 4 + c]));
            largest = d > largest ? d : largest;
        }
        unsigned char* shown = &result.difference[p * 4];
        // The limit itself is still within tolerance: with a limit of 8, a difference of 8 is
        // drawn grey and 9 counts as differing.
        if (largest > tolerance.largestChannelDifference) {
            ++differing;
            shown[0] = 255;
        } else {
            const int grey = std::min(255, largest * kShownDifferenceScale);
            shown[0] = shown[1] = shown[2] = static_cast<unsigned char>(grey);
        }
        shown[3] = 255;
        if (largest > result.largestDifference) {
            result.largestDifference = largest;
            // Pixels are numbered row by row: at width 640, pixel 645 is x 5, y 1. Identical
            // pictures never get here and keep 0, 0.
            result.worstX = static_cast<int>(p % static_cast<std::size_t>(width));
            result.worstY = static_cast<int>(p / static_cast<std::size_t>(width));
        }
    }
    // A picture without pixels would divide by zero, so its share is set to 0. The share may equal
    // the limit: 1 pixel of 4 gives 0.25 and passes at 0.25.
    result.shareDiffering = pixels == 0 ? 0.0 : double(differing) / double(pixels);
    result.passed = result.shareDiffering <= tolerance.shareOfPixels;
    return result;
}
