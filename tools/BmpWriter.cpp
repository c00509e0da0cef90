// Uncompressed 24-bit BMP output.
#include "tools/BmpWriter.h"

#include <cstdint>
#include <cstdio>  // std::fopen, std::fwrite, std::fprintf

namespace {

// Builds the complete BMP file in memory, then stores it in one go. Encode works out the row and
// image sizes first, because the headers that carry them precede the pixels, and appends every
// field in file order. Write opens the path only once those bytes are ready.
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPixelDataOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

// Low byte first, whatever the machine's own byte order: 2835 (0x0B13) goes out as 13 0B.
void PutU16(std::vector<unsigned char>& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void PutU32(std::vector<unsigned char>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Clamping comes first because casting an out-of-range double is undefined. Adding 0.5 makes the
// truncating cast round to nearest: 0.5 becomes 127.5, then 128.
unsigned char ToByte(double channel) {
    double c = channel < 0.0 ? 0.0 : (channel > 1.0 ? 1.0 : channel);
    return static_cast<unsigned char>(c * 255.0 + 0.5);
}

}  // namespace

std::vector<unsigned char> BmpWriter::Encode(const RgbCanvas& canvas) {
    const std::uint32_t width = static_cast<std::uint32_t>(canvas.Width());
    const std::uint32_t height = static_cast<std::uint32_t>(canvas.Height());
    // Rounds up to a multiple of 4: 3 pixels take 9 bytes, 9 + 3 = 12, and clearing the two low
    // bits keeps 12.
    const std::uint32_t rowSize = (3 * width + 3) & ~3u;
    const std::uint32_t imageSize = rowSize * height;

    std::vector<unsigned char> out;
    out.reserve(kPixelDataOffset + imageSize);
    // File header.
    out.push_back('B');
    out.push_back('M');
    PutU32(out, kPixelDataOffset + imageSize);
    PutU32(out, 0);  // two reserved words
    PutU32(out, kPixelDataOffset);
    // BITMAPINFOHEADER.
    PutU32(out, kInfoHeaderSize);
    PutU32(out, width);
    PutU32(out, height);  // positive: rows stored bottom-up
    PutU16(out, 1);       // colour planes
    PutU16(out, 24);      // bits per pixel
    PutU32(out, 0);       // BI_RGB, no compression
    PutU32(out, imageSize);
    PutU32(out, kPixelsPerMetre);
    PutU32(out, kPixelsPerMetre);
    PutU32(out, 0);  // colours in the palette: none
    PutU32(out, 0);  // important colours: all

    // Canvas row 0 is the top one, so counting down puts the bottom row first.
    for (int y = canvas.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgb& c = canvas.At(x, y);
            out.push_back(ToByte(c.b));
            out.push_back(ToByte(c.g));
            out.push_back(ToByte(c.r));
        }
        for (std::uint32_t pad = 3 * width; pad < rowSize; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

bool BmpWriter::Write(const RgbCanvas& canvas, const std::string& path) {
    std::vector<unsigned char> bytes = Encode(canvas);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show only here. It also runs after a
    // short write, to release the handle.
    if (file != nullptr && std::fclose(file) != 0) {
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "BmpWriter: cannot write %s\n", path.c_str());
    }
    return ok;
}
