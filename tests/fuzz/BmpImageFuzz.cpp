// Fuzz target of BmpImage::ReadBmp: any bytes, read from a file into one reused object.
//
// Besides the sanitizers' checks, every verdict is compared with a model of the accepted
// format written here from the header layout, independently of the reader: the status, the
// size, and for an accepted file every byte of the buffer (RGB from the file's BGR, zeros in
// the padding). Any disagreement aborts, so libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "image/BmpImage.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace {

// What the reader must say about a file, worked out from its bytes alone.
struct Verdict {
    BmpStatus status;
    std::int64_t width;
    std::int64_t height;
    std::uint64_t pixelStart;  // offset of the first pixel byte in the file
    std::uint64_t rowSize;     // bytes per row, file and buffer alike
};

std::uint32_t Le(const std::uint8_t* p, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | p[i];
    }
    return value;
}

Verdict Judge(const std::uint8_t* data, std::size_t size) {
    Verdict v{Unsupported, 0, 0, 0, 0};
    if (size < 2 || data[0] != 'B' || data[1] != 'M' || size < 30) {
        return v;
    }
    const std::uint32_t dataOffset = Le(data + 10, 4);
    const std::int32_t headerSize = static_cast<std::int32_t>(Le(data + 14, 4));
    const std::int32_t width = static_cast<std::int32_t>(Le(data + 18, 4));
    const std::int32_t height = static_cast<std::int32_t>(Le(data + 22, 4));
    const std::uint32_t bitsPerPixel = Le(data + 28, 2);
    std::uint64_t consumed = 30;
    std::uint32_t compression = 0;
    if (headerSize >= 40) {
        if (size < 34) {
            return v;
        }
        compression = Le(data + 30, 4);
        consumed = 34;
    }
    const std::uint64_t start = dataOffset > consumed ? dataOffset : consumed;
    if (start > size) {  // the end of the file met while skipping to the pixels
        return v;
    }
    if (width < 1 || width > 100000 || height < 1 || height > 100000 || bitsPerPixel != 24 ||
        compression != 0) {
        return v;
    }
    const std::uint64_t rowSize = (3 * static_cast<std::uint64_t>(width) + 3) / 4 * 4;
    if (size - start < rowSize * static_cast<std::uint64_t>(height)) {
        return {Truncated, 0, 0, 0, 0};
    }
    return {Ok, width, height, start, rowSize};
}

void Expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "BmpImageFuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzInputFile input(".bmp");
    // One object for every input, as the texture set-up reuses one for its seven files.
    static BmpImage image;
    input.Write(data, size);
    const bool ok = image.ReadBmp(input.Path());

    const Verdict expected = Judge(data, size);
    Expect(image.status == expected.status, "status differs from the model of the format");
    Expect(ok == (image.status == Ok), "result and status disagree");
    Expect(image.width == expected.width && image.height == expected.height,
           "width or height differs from the model");
    Expect((image.pixels != nullptr) == ok, "a buffer is held exactly after a success");
    if (!ok) {
        return 0;
    }
    const std::uint64_t pixelBytes = 3 * static_cast<std::uint64_t>(image.width);
    for (std::int64_t row = 0; row < image.height; ++row) {
        const unsigned char* out = image.pixels + row * expected.rowSize;
        const std::uint8_t* in = data + expected.pixelStart + row * expected.rowSize;
        for (std::uint64_t i = 0; i < pixelBytes; i += 3) {
            Expect(out[i] == in[i + 2] && out[i + 1] == in[i + 1] && out[i + 2] == in[i],
                   "a pixel is not the file's blue, green, red as red, green, blue");
        }
        for (std::uint64_t i = pixelBytes; i < expected.rowSize; ++i) {
            Expect(out[i] == 0, "a padding byte of the buffer is not zero");
        }
    }
    return 0;
}
