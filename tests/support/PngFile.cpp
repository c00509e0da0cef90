// PNG reading and writing through Debian's stb image codecs.
#include "support/PngFile.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>

// Converts between the bottom-up rows of RgbaImage and the top-down rows of PNG files, and
// measures how far two images differ. WritePng reverses the rows in a copy, while ReadPng has stb
// flip them during decoding. An image that is written and read back thus keeps its orientation.
bool WritePng(const std::string& path, const RgbaImage& image) {
    const int rowBytes = image.width * 4;
    std::vector<std::uint8_t> topDown(image.rgba.size());
    for (int row = 0; row < image.height; ++row) {
        const std::uint8_t* source = image.rgba.data() + static_cast<size_t>(row) * rowBytes;
        std::copy(source, source + rowBytes,
                  topDown.data() + static_cast<size_t>(image.height - 1 - row) * rowBytes);
    }
    return stbi_write_png(path.c_str(), image.width, image.height, 4, topDown.data(), rowBytes) !=
           0;
}

bool ReadPng(const std::string& path, RgbaImage& image) {
    int width = 0, height = 0, channels = 0;
    // This setting outlasts the call and also affects later stb loads.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 makes stb deliver RGBA whatever the file stores; channels receives the file's
    // own count.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        return false;
    }
    image.width = width;
    image.height = height;
    image.rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
    stbi_image_free(data);
    return true;
}

double ShareOfDifferingPixels(const RgbaImage& a, const RgbaImage& b, int tolerance) {
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) {
        return 1.0;
    }
    size_t differing = 0;
    const size_t count = a.rgba.size() / 4;
    for (size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c) {
            if (std::abs(int(a.rgba[4 * i + c]) - int(b.rgba[4 * i + c])) > tolerance) {
                ++differing;
                // A pixel counts once, however many of its channels are off.
                break;
            }
        }
    }
    // Two empty images count as equal, which avoids dividing 0 by 0.
    return count == 0 ? 0.0 : double(differing) / double(count);
}
