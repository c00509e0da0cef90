// The student's working folder of an exercise.
#include "desktop/ExerciseWorkFolder.h"

#include <filesystem>
#include <fstream>

#include "common/DemoFileNames.h"  // the textures the demo reads

namespace fs = std::filesystem;

namespace {

// Chooses and fills the folder in which the student edits an exercise. DefaultWorkFolder only
// works out a path; PrepareWorkFolder refuses unsuitable places, then adds the missing GLSL files
// and textures. The result is the returned bool, with a message for the student in note either
// way.
const char* const textureFiles[] = {PHONG_TEXTURE_FILE_NAMES};

// Whether `inner` is `outer` or lies inside it, both made absolute and plain first.
bool Within(const fs::path& inner, const fs::path& outer) {
    // Resolving the part that exists also follows symbolic links, and works for a folder not made
    // yet. Against /a, /a/b gives "b" and /a gives ".", both within; /c gives "../c", which is
    // not.
    const fs::path relative = fs::weakly_canonical(fs::absolute(inner))
                                  .lexically_relative(fs::weakly_canonical(fs::absolute(outer)));
    return !relative.empty() && *relative.begin() != "..";
}

bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing first makes a failed write count, such as on a full disk; a file that did not open
    // also gives false.
    return static_cast<bool>(out.flush());
}

}  // namespace

std::string DefaultWorkFolder(const std::string& home, const std::string& exerciseFolder) {
    fs::path exercise = fs::path(exerciseFolder).lexically_normal();
    // A trailing slash leaves the file name empty, and the exercise's name is then in the parent
    // path.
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
    // Read before the folder is made, because the closing note depends on it.
    const bool kept = fs::exists(folder, error);
    if (kept && !fs::is_directory(folder, error)) {
        note = folder + " is not a folder";
        return false;
    }
    // Only what is missing is written: a file the student has stays as it is.
    fs::create_directories(folder, error);
    for (int file = 0; file < numGlslFiles && !error; ++file) {
        const fs::path path = fs::path(folder) / glslFiles[file];
        if (!fs::exists(path, error) && !WriteText(path, exercise.startTexts[file])) {
            // The stream gives no error code, so a general one stands in and ends the loop.
            error = std::make_error_code(std::errc::io_error);
        }
    }
    for (const char* texture : textureFiles) {
        const fs::path path = fs::path(folder) / texture;
        // error is tested first because exists would clear an earlier failure.
        if (!error && !fs::exists(path, error)) {
            fs::copy_file(fs::path(demoFolder) / texture, path, error);
        }
    }
    if (error) {
        note = "cannot make " + folder + ": " + error.message();
        return false;
    }
    note = "Working in " + folder +
           (kept ? " (kept from before: delete it to start again)."
                 : " (made from the exercise's start).");
    return true;
}
