// The student's working folder of an exercise.
#include "desktop/ExerciseWorkFolder.h"

#include <filesystem>
#include <fstream>

#include "common/DemoFileNames.h"  // the textures the demo reads

namespace fs = std::filesystem;

namespace {

const char* const textureFiles[] = {PHONG_TEXTURE_FILE_NAMES};

// Whether `inner` is `outer` or lies inside it, both made absolute and plain first.
bool Within(const fs::path& inner, const fs::path& outer) {
    const fs::path relative =
        fs::weakly_canonical(fs::absolute(inner)).lexically_relative(fs::weakly_canonical(fs::absolute(outer)));
    return !relative.empty() && *relative.begin() != "..";
}

bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace

std::string DefaultWorkFolder(const std::string& home, const std::string& exerciseFolder) {
    fs::path exercise = fs::path(exerciseFolder).lexically_normal();
    if (exercise.filename().empty()) {
        exercise = exercise.parent_path();  // "exercises/03-halfway/"
    }
    return (fs::path(home.empty() ? "." : home) / "phong-exercises" / exercise.filename()).string();
}

bool PrepareWorkFolder(const Exercise& exercise, const std::string& demoFolder,
                       const std::string& folder, std::string& note) {
    if (Within(folder, exercise.folder) || Within(folder, demoFolder)) {
        note = folder + " holds shipped files; give a working folder of your own with --work";
        return false;
    }
    std::error_code error;
    if (fs::exists(folder, error)) {
        note = "Working in " + folder + " (kept from before: delete it to start again).";
        return fs::is_directory(folder, error) || (note = folder + " is not a folder", false);
    }
    fs::create_directories(folder, error);
    for (int file = 0; file < numGlslFiles && !error; ++file) {
        if (!WriteText(fs::path(folder) / glslFiles[file], exercise.startTexts[file])) {
            error = std::make_error_code(std::errc::io_error);
        }
    }
    for (const char* texture : textureFiles) {
        if (!error) {
            fs::copy_file(fs::path(demoFolder) / texture, fs::path(folder) / texture, error);
        }
    }
    if (error) {
        note = "cannot make " + folder + ": " + error.message();
        return false;
    }
    note = "Working in " + folder + " (made from the exercise's start).";
    return true;
}
