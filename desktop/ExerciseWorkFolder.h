// ExerciseWorkFolder: the student's own folder for an exercise, where PhongExercise runs the
// demo: the exercise's start as the demo's two GLSL files, and the demo's textures beside
// them. The shipped files (the exercise's folder, the demo's own files) are only ever read.
// A folder that exists already is kept, so that a second start loses no work: only the files
// it lacks are added.
#pragma once

#include <string>

#include "app/exercise/Exercise.h"

// "~/phong-exercises/NN-name" for the exercise folder "exercises/NN-name"; `home` is $HOME.
std::string DefaultWorkFolder(const std::string& home, const std::string& exerciseFolder);

// Makes `folder` for `exercise`, or adds to it what it lacks, copying the textures from
// `demoFolder` (the working directory the demo runs in). True when the folder is ready; `note` says
// whether it was made or kept, or why it could not be made. A folder that is or lies within the
// exercise's folder or `demoFolder` is refused: the shipped files are not to be written.
bool PrepareWorkFolder(const Exercise& exercise, const std::string& demoFolder,
                       const std::string& folder, std::string& note);
