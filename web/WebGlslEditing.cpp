// WebGlslEditing: the programs rebuilt from the page's GLSL editor (web/glsl-editor-host.js).
//
// The page learns the files' names from PhongWebGlslFiles, so that they have one home.
// The page writes the editor's two texts into a folder of the in-memory file system, under
// the files' own names, and calls PhongWebRebuildProgramsFrom with that folder. The shipped
// files in the working directory stay as they are, for the editor's Restore. What the rebuild
// prints reaches the page's messages as at start, and names the files as the desktop does
// (Lumora.glsl, MyShadersDemo.glsl), whatever the folder. Where a compiler's line is in the
// files comes from the program too (PhongWebFileLineOf), so the page and the desktop place it
// alike.
#include <GLFW/glfw3.h>
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/ShaderPrograms.h"

namespace {

// The whole of `path` into `text`; false, with a message, when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "The GLSL editor's text %s could not be read.\n", path.c_str());
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

extern "C" {

// The GLSL files' names, in the order the programs are built from them, one a line.
EMSCRIPTEN_KEEPALIVE const char* PhongWebGlslFiles() {
    static const std::string names = [] {
        std::string lines;
        for (int i = 0; i < numGlslFiles; ++i) {
            lines += std::string(i > 0 ? "\n" : "") + glslFiles[i];
        }
        return lines;
    }();
    return names.c_str();
}

// 1: the programs were rebuilt from the texts in `folder`; 0: they were not, and the programs
// drawn stay (the messages say why); -1: the demo is not running (not yet, or no more after
// Escape), so there is no context to build in.
EMSCRIPTEN_KEEPALIVE int PhongWebRebuildProgramsFrom(const char* folder) {
    if (glfwGetCurrentContext() == nullptr) {
        return -1;
    }
    std::string texts[numGlslFiles];
    for (int i = 0; i < numGlslFiles; ++i) {
        if (!ReadWholeFile(std::string(folder) + "/" + glslFiles[i], texts[i])) {
            return 0;
        }
    }
    return RebuildPrograms(texts[0], texts[1]) ? 1 : 0;
}

// Where line `joinedLine` of the shader joined from the blocks `names` ("a, b, c", as the
// shader manager lists them after a failed compile) is in the texts of the last rebuild:
// "Lumora.glsl:254", or "" when none of the blocks is in them (shader/GlslLineMap.h).
EMSCRIPTEN_KEEPALIVE const char* PhongWebFileLineOf(const char* names, int joinedLine) {
    std::vector<std::string> list;
    const std::string all = names;
    std::size_t from = 0;
    for (std::size_t comma; (comma = all.find(", ", from)) != std::string::npos; from = comma + 2) {
        list.push_back(all.substr(from, comma - from));
    }
    list.push_back(all.substr(from));
    static std::string place;  // the text the page copies out of the call
    const std::optional<GlslLineMap::Place> found = GlslLineMapOfLastRead().Find(list, joinedLine);
    place = found ? found->file + ":" + std::to_string(found->line) : std::string();
    return place.c_str();
}

}  // extern "C"
