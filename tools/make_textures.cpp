// make_textures: paints the demo's seven textures and writes them as BMP files.
//
// Usage: make_textures <output directory>. The build runs it into the demo's working
// directory; the output is the same, byte for byte, on every run.
#include <cstdio>

#include "tools/TextureSet.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: make_textures <output directory>\n");
        return 2;
    }
    return WriteTextures(argv[1]) ? 0 : 1;
}
