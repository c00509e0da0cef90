// A picture being painted: width x height colours, row 0 at the top as a viewer sees it.
//
// Pixel (x, y) covers the square [x, x + 1) x [y, y + 1) of picture coordinates, with y
// growing downwards. The BMP writer turns the rows round, since the file stores the bottom
// row first.
#pragma once

#include <cstddef>  // std::size_t
#include <vector>

#include "tools/Rgb.h"

class RgbCanvas {
  public:
    RgbCanvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    const Rgb& At(int x, int y) const { return pixels_[Index(x, y)]; }
    void Set(int x, int y, const Rgb& colour) { pixels_[Index(x, y)] = colour; }

    // Sets every pixel to the mean of colourAt(px, py) over a grid of samples x samples points
    // spread evenly inside it (one sample sits at the pixel centre). More samples smooth the
    // edges of hard-edged shapes.
    template <typename ColourAt>
    void Paint(int samples, ColourAt colourAt) {
        double step = 1.0 / samples;
        double weight = 1.0 / (samples * samples);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                Rgb sum;
                for (int j = 0; j < samples; ++j) {
                    for (int i = 0; i < samples; ++i) {
                        sum = sum + colourAt(x + (i + 0.5) * step, y + (j + 0.5) * step);
                    }
                }
                Set(x, y, sum * weight);
            }
        }
    }

  private:
    std::size_t Index(int x, int y) const;

    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};
