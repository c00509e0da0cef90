// The check of a student's GLSL: each view of an exercise drawn with the student's texts and
// with the reference's, on the current OpenGL context, and the pictures compared.
#pragma once

#include <string>
#include <vector>

#include "app/exercise/Exercise.h"
#include "shader/GlslDiagnostic.h"

struct ViewVerdict {
    std::string name;
    bool passed = false;
    double shareDiffering = 0.0;  // of the pixels, those that differ beyond the tolerance
    int largestDifference = 0;    // over every channel of every pixel, 0 to 255
    int worstX = 0, worstY = 0;   // the worst pixel, from the bottom left, in the check's size
    // The pictures: RGBA rows, bottom up, width*height*4 bytes each.
    std::vector<unsigned char> student, reference, difference;
};

struct ExerciseVerdict {
    bool built = false;  // false: the student's programs did not build; see diagnostics
    std::vector<GlslDiagnostic> diagnostics;  // the rebuild's list (LastRebuildDiagnostics)
    // Why the exercise itself could not be checked (its reference does not build, the size
    // cannot be drawn); empty otherwise.
    std::string problem;
    int width = 0, height = 0;
    std::vector<ViewVerdict> views;
    bool Passed() const;  // built, and every view passed
};

// Draws each view with the student's texts and with the reference's, as the frame draws them
// (RenderFrame into an offscreen framebuffer of width x height, the clock as the view gives
// it), compares them with the exercise's tolerance, and puts everything back as it was: the
// programs built from the texts in use before, and the view (the parameter table's values,
// the probe) before. LastRebuildDiagnostics is then the rebuild back's. Each view is drawn
// from the start view with the fragment's pairs written and the clock standing still. When
// the student's programs do not build, no view is compared.
ExerciseVerdict CheckExercise(const Exercise& exercise,
                              const std::string (&studentTexts)[numGlslFiles], int width,
                              int height);
