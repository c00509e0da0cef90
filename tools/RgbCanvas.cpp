// A picture being painted, row 0 at the top.
#include "tools/RgbCanvas.h"

#include "common/Assert.h"

// The sides are widened before multiplying, so the product isn't limited to int; every pixel
// starts black.
RgbCanvas::RgbCanvas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    PH_ASSERT("RgbCanvas", width > 0 && height > 0);
}

std::size_t RgbCanvas::Index(int x, int y) const {
    PH_ASSERT("RgbCanvas", x >= 0 && x < width_ && y >= 0 && y < height_);
    // Rows lie end to end: at width 512, (3, 2) gives 2 * 512 + 3 = 1027.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
}
