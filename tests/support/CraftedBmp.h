// Crafted BMP files for the reader's tests and the fuzzer's seeds: any header the tests
// need, valid or not, written byte by byte.
#pragma once

#include <cstdint>
#include <string>

// The header fields of a crafted file; the defaults make a valid 1 x 1 file.
struct BmpFields {
    std::string signature = "BM";
    std::uint32_t dataOffset = 54;
    std::int32_t headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;  // written only when headerSize is 40 or more
    bool fillToOffset = true;       // write filler bytes up to dataOffset
};

// Appends `value` as `size` little-endian bytes.
inline void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The header of a file: the fields, the compression field for a header of 40 bytes or more,
// then `filler` bytes up to the pixel data offset (when fillToOffset).
inline std::string BmpHeader(const BmpFields& f, char filler) {
    std::string bytes = f.signature;
    PutLittleEndian(bytes, 0xDEADBEEF, 4);  // file size: not used by the reader
    PutLittleEndian(bytes, 0xFFFFFFFF, 4);  // reserved words
    PutLittleEndian(bytes, f.dataOffset, 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(f.headerSize), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(f.width), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(f.height), 4);
    PutLittleEndian(bytes, 1, 2);  // colour planes
    PutLittleEndian(bytes, f.bitsPerPixel, 2);
    if (f.headerSize >= 40) {
        PutLittleEndian(bytes, f.compression, 4);
    }
    while (f.fillToOffset && bytes.size() < f.dataOffset) {
        bytes += filler;
    }
    return bytes;
}

// A 1 x 1 file's fields grown to width x height.
inline BmpFields SizedBmpFields(int width, int height) {
    BmpFields f;
    f.width = width;
    f.height = height;
    return f;
}
