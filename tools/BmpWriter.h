// Writes a picture as an uncompressed 24-bit BMP file, the kind the demo reads.
//
// Layout: a 14-byte file header, a 40-byte BITMAPINFOHEADER (BI_RGB, positive height), then
// the pixel rows bottom row first, each pixel blue, green, red, each row padded with zeros to
// a multiple of 4 bytes. Colour channels are clamped to [0, 1] and rounded to 0..255.
#pragma once

#include <string>
#include <vector>

#include "tools/RgbCanvas.h"

class BmpWriter {
  public:
    // The whole file as bytes.
    static std::vector<unsigned char> Encode(const RgbCanvas& canvas);
    // Writes the file; on failure prints "BmpWriter: cannot write <path>" to standard error
    // and returns false.
    static bool Write(const RgbCanvas& canvas, const std::string& path);
};
