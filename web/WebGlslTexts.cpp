// WebGlslTexts: the GLSL texts handed over by the page.
#include "web/WebGlslTexts.h"

#include <cstdio>
#include <fstream>
#include <iterator>

// Fills the array slot by slot and stops at the first file that will not open, leaving the later
// slots as they were.
bool ReadGlslTextsFrom(const std::string& folder, std::string (&texts)[numGlslFiles]) {
    for (int i = 0; i < numGlslFiles; ++i) {
        const std::string path = folder + "/" + glslFiles[i];
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "The GLSL editor's text %s could not be read.\n", path.c_str());
            return false;
        }
        // An empty file gives an empty text and still counts as read.
        texts[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return true;
}
