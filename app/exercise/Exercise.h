// An exercise as read from its folder: the title, the task and its hints for people, the views
// that decide it, how close is close enough, and the two GLSL files as the student starts them
// and as they pass. Reading one needs no OpenGL.
//
// A folder ("exercises/03-halfway/") holds:
//  - "exercise.toml": title, task, hints, [tolerance] and one [[view]] table per view, each
//    with a name and a link (a view link's fragment, as the page writes it);
//  - "start.glsl": the code blocks ("#beginglsl ... NAME" to "#endglsl") that replace the
//    blocks of the same name in the demo's GLSL files, for the student's starting point;
//  - "reference.glsl", only where the task goes past the demo: blocks the same way, for what
//    passes; without it the demo's own files pass.
// The demo's files are read from the working directory, as the demo reads them.
#pragma once

#include <string>
#include <vector>

#include "app/scene/ShaderPrograms.h"

// One view to check: a fragment of a view link ("light2.on=off&terms.ambient=off&..."), whose
// pairs are written to the parameter table as the page's links are.
struct ExerciseView {
    std::string name;
    std::string fragment;
};

// How close the student's picture must be to the reference's: a pixel differs when one of its
// channels differs by more than largestChannelDifference (0 to 255), and a view passes when no
// more than shareOfPixels (0 to 1) of its pixels differ.
struct ExerciseTolerance {
    int largestChannelDifference = 0;
    double shareOfPixels = 0.0;
};

struct Exercise {
    std::string folder, title, task;  // task: plain text or Markdown, for people
    std::vector<std::string> hints;
    std::vector<ExerciseView> views;
    ExerciseTolerance tolerance;
    std::string startTexts[numGlslFiles];  // whole files, in glslFiles order, as the student starts
    std::string referenceTexts[numGlslFiles];  // whole files, what passes
};

// The file names inside an exercise's folder.
extern const char* const exerciseFileName;       // "exercise.toml"
extern const char* const exerciseStartName;      // "start.glsl"
extern const char* const exerciseReferenceName;  // "reference.glsl"

// Reads the exercise in `folder`; on a fault false, with one message that names the file and
// line ("exercises/03-halfway/exercise.toml:7: ..."). Each view's pairs are read as the
// parameter table reads a written text, and nothing is written. `exercise` is changed only on
// success.
bool LoadExercise(const std::string& folder, Exercise& exercise, std::string& message);
// The same over the demo's files as given (in glslFiles order), for a caller that holds them.
bool LoadExerciseOver(const std::string& folder, const std::string (&demoTexts)[numGlslFiles],
                      Exercise& exercise, std::string& message);

// The exercise folders below `root` (e.g. "exercises"), in their NN order: each directory
// whose name starts with two digits and a '-' and that holds an "exercise.toml".
std::vector<std::string> ListExercises(const std::string& root);
