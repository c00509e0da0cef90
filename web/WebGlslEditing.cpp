// WebGlslEditing: the programs rebuilt from the page's GLSL editor (web/glsl-editor-host.js).
//
// The page learns the files' names from PhongWebGlslFiles, so that they have one home.
// The page writes the editor's two texts into a folder of the in-memory file system, under
// the files' own names, and calls PhongWebRebuildProgramsFrom with that folder. The shipped
// files in the working directory stay as they are, for the editor's Restore. What the rebuild
// prints reaches the page's messages as at start, and names the files as the desktop does
// (Lumora.glsl, MyShadersDemo.glsl), whatever the folder. The rebuild answers with the list of
// what it said at the files' lines (LastRebuildDiagnostics), which the editor marks: the page
// and the desktop place a compiler's line alike, and the page reads no message text again.
#include <GLFW/glfw3.h>
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/scene/ShaderPrograms.h"
#include "web/WebJson.h"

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

// The rebuild from the texts in `folder`, as JSON: {"result": 1 when the programs were rebuilt,
// 0 when they were not and the programs drawn stay, -1 when the demo is not running (not yet,
// or no more after Escape: there is no context to build in); "diagnostics": what a failed
// rebuild said, each {file, line, severity ("error" or "warning"), message, block}, the file
// "" and the line 0 for a message that names no line}.
EMSCRIPTEN_KEEPALIVE const char* PhongWebRebuildProgramsFrom(const char* folder) {
    static std::string json;  // the text the page copies out of the call
    int result = -1;
    if (glfwGetCurrentContext() != nullptr) {
        std::string texts[numGlslFiles];
        bool read = true;
        for (int i = 0; i < numGlslFiles && read; ++i) {
            read = ReadWholeFile(std::string(folder) + "/" + glslFiles[i], texts[i]);
        }
        result = read && RebuildPrograms(texts[0], texts[1]) ? 1 : 0;
    }
    std::string list;
    for (const GlslDiagnostic& d : result == 0 ? LastRebuildDiagnostics()
                                               : std::vector<GlslDiagnostic>()) {
        const bool warning = d.severity == GlslDiagnostic::Severity::Warning;
        list += std::string(list.empty() ? "" : ",") + "{\"file\":" + JsonQuoted(d.file) +
                ",\"line\":" + std::to_string(d.line) + ",\"severity\":\"" +
                (warning ? "warning" : "error") + "\",\"message\":" + JsonQuoted(d.message) +
                ",\"block\":" + JsonQuoted(d.block) + "}";
    }
    json = "{\"result\":" + std::to_string(result) + ",\"diagnostics\":[" + list + "]}";
    return json.c_str();
}

}  // extern "C"
