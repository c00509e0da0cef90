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

#include <string>
#include <vector>

#include "app/scene/ShaderPrograms.h"
#include "web/WebGlslTexts.h"
#include "web/WebJson.h"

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
        result = ReadGlslTextsFrom(folder, texts) && RebuildPrograms(texts[0], texts[1]) ? 1 : 0;
    }
    json =
        "{\"result\":" + std::to_string(result) + ",\"diagnostics\":" +
        JsonOfDiagnostics(result == 0 ? LastRebuildDiagnostics() : std::vector<GlslDiagnostic>()) +
        "}";
    return json.c_str();
}

}  // extern "C"
