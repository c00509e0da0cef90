// Writes the seed corpora of the two fuzz targets: MakeFuzzSeeds DIR fills DIR/bmp and
// DIR/glsl (both must exist) with small files of every kind each reader accepts, and with
// the kinds it refuses, so that fuzzing starts from every branch of the formats.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/CraftedBmp.h"

namespace {

using Header = BmpFields;  // the crafted header fields shared with the reader's tests

// The header, filler up to the pixel data offset, then `rows` rows of a pattern with their
// padding (less `cut` bytes at the very end).
std::string Bmp(const Header& h, int rows, std::size_t cut = 0) {
    std::string bytes = BmpHeader(h, '\0');
    const int width = h.width > 0 && h.width <= 64 ? h.width : 1;
    const std::size_t pixelStart = bytes.size();
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < 3 * width; ++i) {
            bytes += static_cast<char>(row * 31 + i * 7 + 1);
        }
        while ((bytes.size() - pixelStart) % 4 != 0) {
            bytes += '\xEE';
        }
    }
    return bytes.substr(0, bytes.size() - cut);
}

Header Sized(int width, int height) {
    return SizedBmpFields(width, height);
}

bool Save(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

struct Seed {
    const char* name;
    std::string bytes;
};

std::vector<Seed> BmpSeeds() {
    Header shortHeader;  // no compression field: the pixels follow byte 30
    shortHeader.headerSize = 12;
    shortHeader.dataOffset = 30;
    Header v5 = Sized(3, 2);  // a modern header with colour masks before the pixels
    v5.headerSize = 124;
    v5.dataOffset = 138;
    Header offsetIgnored = Sized(2, 1);
    offsetIgnored.dataOffset = 0;
    Header badSignature;
    badSignature.signature = "BA";
    Header eightBits;
    eightBits.bitsPerPixel = 8;
    Header rle;
    rle.compression = 1;
    Header farOffset;
    farOffset.dataOffset = 0xFFFFFFF0u;
    farOffset.fillToOffset = false;
    return {
        {"ok-1x1.bmp", Bmp(Sized(1, 1), 1)},
        {"ok-2x3.bmp", Bmp(Sized(2, 3), 3)},
        {"ok-3x2.bmp", Bmp(Sized(3, 2), 2)},
        {"ok-4x2.bmp", Bmp(Sized(4, 2), 2)},
        {"ok-5x3.bmp", Bmp(Sized(5, 3), 3)},
        {"ok-short-header.bmp", Bmp(shortHeader, 1)},
        {"ok-v5-header.bmp", Bmp(v5, 2)},
        {"ok-offset-ignored.bmp", Bmp(offsetIgnored, 1)},
        {"ok-trailing-bytes.bmp", Bmp(Sized(2, 2), 2) + "trailing"},
        {"bad-empty.bmp", ""},
        {"bad-signature.bmp", Bmp(badSignature, 1)},
        {"bad-top-down.bmp", Bmp(Sized(1, -1), 1)},
        {"bad-8-bits.bmp", Bmp(eightBits, 1)},
        {"bad-rle.bmp", Bmp(rle, 1)},
        {"bad-width-0.bmp", Bmp(Sized(0, 1), 0)},
        {"bad-width-100001.bmp", Bmp(Sized(100001, 1), 0)},
        {"bad-header-cut.bmp", Bmp(Sized(1, 1), 0).substr(0, 20)},
        {"bad-offset-past-end.bmp", Bmp(farOffset, 1)},
        {"bad-row-missing.bmp", Bmp(Sized(4, 3), 2)},
        {"bad-padding-missing.bmp", Bmp(Sized(1, 2), 2, 3)},
        {"bad-huge-claim.bmp", Bmp(Sized(100000, 100000), 0) + std::string(64, 'x')},
    };
}

std::vector<Seed> GlslSeeds() {
    return {
        {"ok-types.glsl",
         "// every type word, in any letter case\n"
         "#beginglsl vertexshader fuzzVertex\n#version 330 core\nvoid main() {}\n#endglsl\n"
         "#beginglsl FragmentShader fuzzFragment\n\n  out vec4 c;\n#endglsl trailing words\n"
         "#beginglsl GEOMETRYSHADER fuzzGeometry\nlayout(points) in;\n#endglsl\n"
         "#beginglsl codeblock fuzzCode extra words\nfloat f();\n#endglsl\n"},
        {"ok-crlf-no-final-newline.glsl",
         "comment\r\n\t#beginglsl codeblock fuzzCrlf\r\nline one\r\n\r\n#endglsl\r\nlast"},
        {"ok-joined-keywords.glsl", "#beginglsl2 codeblock fuzzJoined\ntext\n#endglslx\n"},
        {"ok-empty-block.glsl", "#beginglsl codeblock fuzzEmpty\n#endglsl"},
        {"ok-nameless-block.glsl", "#beginglsl codeblock\nx\n#endglsl\n"},
        {"ok-upper-keyword-is-text.glsl",
         "#beginglsl codeblock fuzzUpper\n#BEGINGLSL codeblock no\n#endglsl\n"},
        {"bad-empty.glsl", ""},
        {"bad-comments-only.glsl", "one\ntwo\n\n"},
        {"bad-nested-begin.glsl",
         "#beginglsl codeblock fuzzOuter\n#beginglsl codeblock fuzzInner\n#endglsl\n"},
        {"bad-stray-end.glsl", "text\n  #endglsl\n"},
        {"bad-eof-in-block.glsl", "#beginglsl codeblock fuzzOpen\ntext\n"},
        // No newline follows the carriage return: it stays in the open block's text.
        {"bad-eof-in-block-cr.glsl", "#beginglsl codeblock fuzzOpenCr\r\ntext\r"},
        {"bad-type.glsl", "#beginglsl computeshader fuzzCompute\n#endglsl\n"},
        {"bad-no-type.glsl", "#beginglsl\n#endglsl\n"},
        {"bad-duplicate.glsl",
         "#beginglsl codeblock fuzzTwice\n#endglsl\n#beginglsl codeblock fuzzTwice\n#endglsl\n"},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeFuzzSeeds DIR (DIR/bmp and DIR/glsl must exist)\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    for (const Seed& seed : BmpSeeds()) {
        ok = Save(dir + "/bmp/" + seed.name, seed.bytes) && ok;
    }
    for (const Seed& seed : GlslSeeds()) {
        ok = Save(dir + "/glsl/" + seed.name, seed.bytes) && ok;
    }
    return ok ? 0 : 1;
}
