// The desktop's exercise overlay: while an exercise is on (PhongExercise), K checks the GLSL
// files as they are now against the exercise's views, and the verdict of each view is drawn
// over the picture, at its top, beside the parameter panel's column, as the GLSL errors are
// drawn at its bottom; L lays the difference picture of the first failing view (or of the
// first view) over the whole picture. The verdict also goes to standard output, one line a
// view, for a terminal and for whoever reads the output.
//
// It has a Dear ImGui context of its own that takes no input, as GlslErrorOverlay has.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

#include "app/exercise/ExerciseCheck.h"

struct GLFWwindow;
struct ImGuiContext;

// The exercise that PhongExercise runs, which the frame loop's overlay checks; null in the demo.
extern const Exercise* desktopExercise;

class ExerciseOverlay {
  public:
    // The exercise that K checks; needs the window's context current.
    ExerciseOverlay(GLFWwindow* window, const Exercise& exercise);
    ~ExerciseOverlay();
    ExerciseOverlay(const ExerciseOverlay&) = delete;
    ExerciseOverlay& operator=(const ExerciseOverlay&) = delete;

    // Runs a check that K asked for, between frames: it draws offscreen and puts the demo back
    // as it was, so the next frame is the student's picture again.
    void CheckIfAsked();
    // Draws the last verdict, and the difference picture while L shows it, over what the bound
    // framebuffer holds; nothing before the first check.
    void Draw();

    // The lines of a verdict, as shown and printed: "Check: 2 of 3 views pass", then per view
    // "  view 'ambient only' FAILS: 12.34% of the pixels off, by up to 200".
    static std::vector<std::string> VerdictLines(const ExerciseVerdict& verdict);

  private:
    void UploadDifference();

    GLFWwindow* window_;
    const Exercise& exercise_;
    ImGuiContext* context_;
    bool checked_ = false;
    ExerciseVerdict verdict_;
    std::vector<std::string> lines_;
    GLuint differenceTexture_ = 0;
    std::string differenceView_;  // whose difference the texture holds
};
