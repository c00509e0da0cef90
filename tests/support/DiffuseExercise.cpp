// The diffuse exercise of the tests, and the variants of Lumora.glsl.
#include "support/DiffuseExercise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/DemoFiles.h"

namespace fs = std::filesystem;

namespace {

// Must equal the text in the shipped Lumora.glsl character for character, indentation and line
// ends included, or the replacement fails.
const char* const diffuseLines =
    "        if (EnableDiffuse) {\n"
    "            colour += att * max(nDotL, 0.0) * Lights[k].DiffuseColor * diffuse;\n"
    "        }\n";

const char* const exerciseToml = R"(title = "Diffuse light"
task = "Add the diffuse term to calcPhongLighting."

[tolerance]
largestChannelDifference = 8
shareOfPixels = 0.001

[[view]]
name = "start"
link = ""

[[view]]
name = "one light"
link = "light2.on=off&light3.on=off"
)";

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    // Only the first occurrence is replaced. If there is none, the test is marked as failed but
    // goes on with the text unchanged.
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << "Lumora.glsl no longer holds: " << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

void Write(const fs::path& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete when the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

std::string MakeDiffuseExercise(const std::string& name) {
    // The path is made absolute so that it still holds if the working directory changes. The whole
    // folder `name` is then removed, which clears anything an earlier run left there.
    const fs::path folder = fs::absolute(name) / "01-diffuse";
    fs::remove_all(name);
    fs::create_directories(folder);
    Write(folder / "exercise.toml", exerciseToml);
    const std::string lumora = RunFileText("Lumora.glsl");
    const std::string begin = "#beginglsl codeblock calcPhongLighting";
    const std::size_t from = lumora.find(begin);
    // If the begin mark is absent, `from` is npos and this search fails too, so the one check
    // below covers both marks.
    const std::size_t to = lumora.find("#endglsl", from);
    EXPECT_NE(to, std::string::npos) << "Lumora.glsl has no calcPhongLighting block";
    // "#endglsl" is 8 characters long and stays in the block: with `from` 100 and `to` 500 the
    // length is 408.
    const std::string block = from == std::string::npos || to == std::string::npos
                                  ? ""
                                  : lumora.substr(from, to + 8 - from);
    Write(folder / "start.glsl",
          Replaced(block, diffuseLines, "        // The diffuse term goes here.\n") + "\n");
    return folder.string();
}

std::string LumoraText(LumoraVariant variant) {
    const std::string shipped = RunFileText("Lumora.glsl");
    const std::string nDotL = "float nDotL = dot(n, l);";
    switch (variant) {
        case LumoraVariant::kGood: return shipped;
        case LumoraVariant::kWrong:
            // It still compiles but lights surfaces turned away: for nDotL = -0.5 the factor is
            // 0.5 instead of 0.
            return Replaced(shipped, "max(nDotL, 0.0) * Lights[k].DiffuseColor",
                            "abs(nDotL) * Lights[k].DiffuseColor");
        // The semicolon is left out, so the shader does not compile.
        case LumoraVariant::kBroken: return Replaced(shipped, nDotL, "float nDotL = dot(n, l)");
        case LumoraVariant::kLooping: {
            // The long round written out: a loop inside it would be capped in turn.
            std::string round;
            // Each of the 100000000 passes takes 64 sine steps that depend on one another, 6.4
            // billion for one run of the line.
            for (int step = 0; step < 64; ++step) {
                round += "            colour = sin(colour * 1.0001 + vec3(0.001));\n";
            }
            return Replaced(
                shipped, nDotL,
                nDotL + "\n        for (int a = 0; a < 100000000; a++) {\n" + round + "        }");
        }
    }
    return shipped;
}

std::string FolderSnapshot(const std::string& folder) {
    std::vector<std::string> lines;
    std::error_code error;
    // With the error code a folder that cannot be opened throws nothing and gives an empty
    // snapshot.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
        std::ostringstream line;
        line << entry.path().string();
        if (entry.is_regular_file()) {
            // Size, time of last write and a hash of the bytes together show a file that was
            // rewritten with the same contents as well as one that was changed.
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            line << " " << entry.file_size() << " "
                 << entry.last_write_time().time_since_epoch().count() << " "
                 << std::hash<std::string>()(bytes.str());
        }
        lines.push_back(line.str());
    }
    // The order in which a directory is walked is unspecified, so two snapshots can be compared
    // only once sorted.
    std::sort(lines.begin(), lines.end());
    std::string snapshot;
    for (const std::string& line : lines) {
        snapshot += line + "\n";
    }
    return snapshot;
}
