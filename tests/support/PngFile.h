// PNG files for tests: reference images and pictures to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the bottom up, as OpenGL reads them
};

// Writes the image top row first, as a PNG viewer expects. True on success.
bool WritePng(const std::string& path, const RgbaImage& image);
// Reads a PNG into bottom-up RGBA rows; false when the file cannot be decoded.
bool ReadPng(const std::string& path, RgbaImage& image);

// Compares two images of the same size: a pixel differs when any channel differs by more
// than `tolerance`. Returns the share of differing pixels (1 when the sizes differ).
double ShareOfDifferingPixels(const RgbaImage& a, const RgbaImage& b, int tolerance);
