// Reads uncompressed 24-bit BMP files into RGB rows that glTexImage2D takes unchanged.
//
// Buffer layout after a successful read:
//  - rows in the order the file stores them, with no flipping: a BMP file stores the bottom
//    row of the picture first, so row 0 of the buffer is the bottom row, where OpenGL puts
//    texture coordinate t = 0;
//  - three bytes per pixel, red, green, blue (the file holds blue, green, red);
//  - each row padded with zero bytes to a multiple of four bytes, which is OpenGL's default
//    unpack alignment: row size = (3 * width + 3) with the two lowest bits cleared;
//  - buffer size = row size * height bytes.
// Accepted files: regular files only, with signature "BM", width and height 1 to 100000 (no
// top-down files), 24 bits per pixel, no compression (BI_RGB).
#pragma once

#include <cstdint>

// Result of the last ReadBmp, a signed 32-bit integer. A plain enum: callers compare with Ok,
// Truncated, ... directly.
enum BmpStatus : std::int32_t {
    Ok = 0,
    CannotOpen = 1,
    Unsupported = 2,
    OutOfMemory = 3,
    Truncated = 4
};

class BmpImage {
  public:
    unsigned char* pixels = nullptr;  // owned by the object; null when no image is held
    int height = 0;                   // number of pixel rows; 0 when no image is held
    int width = 0;                    // pixels per row; 0 when no image is held
    BmpStatus status = Ok;            // of the last read (Ok for a new object)

    BmpImage() = default;
    ~BmpImage();
    BmpImage(const BmpImage&) = delete;
    BmpImage& operator=(const BmpImage&) = delete;

    // Reads the file into pixels, releasing the image held before, whatever the outcome.
    // On failure prints why on standard error, sets status and leaves the object empty.
    bool ReadBmp(const char* filename);

  private:
    void Release();
};
