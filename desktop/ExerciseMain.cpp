// PhongExercise: the demo on an exercise. The exercise's start is copied into a working folder
// of the student's, the demo runs there as PhongDemo runs (its GLSL files rebuilt when
// edited), and K checks the files against the exercise's views.
//
//   PhongExercise EXERCISE_FOLDER [--work FOLDER]
//
// Started where PhongDemo runs, which holds the demo's GLSL files and textures; the working
// folder is ~/phong-exercises/NN-name unless --work names another.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/PhongDemo.h"
#include "app/exercise/Exercise.h"
#include "app/scene/DemoGlobals.h"
#include "desktop/ExerciseOverlay.h"
#include "desktop/ExerciseWorkFolder.h"

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);  // each line as printed, as PhongDemo's
    const bool plain = argc == 2 && argv[1][0] != '-';
    const bool withWork = argc == 4 && std::string(argv[2]) == "--work";
    if (!plain && !withWork) {
        std::fputs("usage: PhongExercise EXERCISE_FOLDER [--work FOLDER]\n", stderr);
        return 2;
    }
    static Exercise exercise;  // the overlay keeps it as long as the demo runs
    std::string message;
    if (!LoadExercise(argv[1], exercise, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    const char* home = std::getenv("HOME");
    const std::string folder = withWork ? argv[3] : DefaultWorkFolder(home ? home : "", argv[1]);
    const std::string demoFolder = std::filesystem::current_path().string();
    if (!PrepareWorkFolder(exercise, demoFolder, folder, message)) {
        std::fprintf(stderr, "PhongExercise: %s\n", message.c_str());
        return 1;
    }
    std::printf("Exercise: %s\n%s\n", exercise.title.c_str(), message.c_str());
    if (chdir(folder.c_str()) != 0) {
        std::perror(folder.c_str());
        return 1;
    }
    exerciseOn = true;
    desktopExercise = &exercise;
    return RunPhongDemo();
}
