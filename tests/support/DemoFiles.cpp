// The demo's run directory and the reference pictures.
#include "support/DemoFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/scene/SceneSetup.h"      // the texture files the set-up reads
#include "app/scene/ShaderPrograms.h"  // and the GLSL files

std::string DemoRunDirectory() {
    // A variable that is set but empty still counts: only a null result selects the directory
    // compiled in.
    const char* dir = std::getenv("PHONG_RUN_DIR");
    return dir != nullptr ? dir : PHONG_DEFAULT_RUN_DIR;
}

std::string MissingRunFiles(const std::string& dir) {
    // Both lists come from the demo's own headers, so the check follows the files that the set-up
    // reads.
    std::vector<std::string> files(glslFiles, glslFiles + numGlslFiles);
    files.insert(files.end(), textureFiles, textureFiles + numTextures);
    std::string missing;
    for (const std::string& file : files) {
        // A file that exists but cannot be read counts as missing. Each name brings its own
        // leading space, so the message reads "lacks a b".
        if (access((dir + "/" + file).c_str(), R_OK) != 0) {
            missing += " " + file;
        }
    }
    if (missing.empty()) {
        return "";
    }
    return "the demo's run directory " + dir + " lacks" + missing +
           ". Build the targets shaders and textures, or set PHONG_RUN_DIR to a directory that "
           "holds the two GLSL files and the seven BMP textures.";
}

std::string RunFileText(const std::string& file) {
    std::ifstream in(DemoRunDirectory() + "/" + file, std::ios::binary);
    // A stream that failed to open equals the end iterator at once, which gives the empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string CopyOfRunDirectory(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path copy = fs::current_path() / name;
    // The old copy goes first, because fs::copy without an overwrite option fails on files that
    // already exist.
    fs::remove_all(copy);
    fs::copy(DemoRunDirectory(), copy, fs::copy_options::recursive);
    return copy.string();
}

std::string ReferencePath(const std::string& name) {
    return std::string(PHONG_TEST_DATA_DIR) + "/app/reference/" + name + ".png";
}
