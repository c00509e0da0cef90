// One submission checked on the demo's own drawing.
#include "grader/SubmissionCheck.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/PhongDemo.h"
#include "app/Platform.h"
#include "app/exercise/Exercise.h"
#include "app/exercise/ExerciseCheck.h"
#include "grader/SubmissionFiles.h"
#include "grader/SubmissionGrade.h"

namespace {

// Pictures come bottom row first, as OpenGL reads them; a PNG is written top row first.
bool WritePicture(const std::string& path, const std::vector<unsigned char>& rgba, int width,
                  int height) {
    // A pixel takes four bytes, so at 400 by 300 a row is 1600 bytes and the buffer must hold
    // exactly 480000. Any other size is turned down before the pointer arithmetic below, which
    // relies on it.
    const int rowBytes = width * 4;
    if (rgba.size() != static_cast<std::size_t>(rowBytes) * height) {
        return false;
    }
    // Starts at the last row in memory, which is the picture's top, and passes a negative stride
    // so that the writer steps back one row at a time: at 400 by 300 it begins at byte 478400 and
    // ends with the row at byte 0.
    const unsigned char* lastRow = rgba.data() + static_cast<std::size_t>(height - 1) * rowBytes;
    return stbi_write_png(path.c_str(), width, height, 4, lastRow, -rowBytes) != 0;
}

// Flushes before testing the stream, so that a write that fails only when the buffer is emptied
// still counts as a failure. A file that could not be opened gives false too, because the stream
// stays failed throughout.
bool WriteGrade(const std::string& path, const SubmissionGrade& grade) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << WriteGradeRecords(grade);
    return static_cast<bool>(out.flush());
}

std::string ErrorLine(const GlslDiagnostic& d) {
    return (d.file.empty() ? "" : d.file + ":" + std::to_string(d.line) + ": ") + d.message;
}

// The grade of a verdict, and the pictures of each view that failed.
SubmissionGrade GradeOfVerdict(const ExerciseVerdict& verdict, const std::string& pictureFolder) {
    SubmissionGrade grade;
    // The compiler's lines at their file lines; the rebuild's own words only where no line
    // names a file.
    const bool placed = std::any_of(verdict.diagnostics.begin(), verdict.diagnostics.end(),
                                    [](const GlslDiagnostic& d) { return !d.file.empty(); });
    for (const GlslDiagnostic& d : verdict.diagnostics) {
        if (d.severity == GlslDiagnostic::Severity::Error && (!placed || !d.file.empty())) {
            grade.errors.push_back(ErrorLine(d));
        }
    }
    // Without built programs the grade ends with its errors: the list of views stays empty and no
    // picture is written.
    if (!verdict.built) {
        grade.outcome = GradeOutcome::kNotBuilt;
        return grade;
    }
    grade.outcome = verdict.Passed() ? GradeOutcome::kPassed : GradeOutcome::kFailed;
    for (const ViewVerdict& view : verdict.views) {
        // Fills ViewGrade by position, so these values must keep the order of its fields. Passing
        // views are recorded too; only their pictures are skipped.
        grade.views.push_back(
            {view.name, view.passed, view.shareDiffering, view.largestDifference});
        if (view.passed) {
            continue;
        }
        // Runs only for a failing view, so a submission that passes gets no picture folder here;
        // for later failing views the folder already exists and the call changes nothing.
        std::filesystem::create_directories(pictureFolder);
        const std::filesystem::path folder(pictureFolder);
        WritePicture((folder / StudentPictureName(view.name)).string(), view.student, verdict.width,
                     verdict.height);
        WritePicture((folder / ReferencePictureName(view.name)).string(), view.reference,
                     verdict.width, verdict.height);
        WritePicture((folder / DifferencePictureName(view.name)).string(), view.difference,
                     verdict.width, verdict.height);
    }
    return grade;
}

// The demo as the desktop starts it, on a window nobody sees.
bool PrepareHiddenDemo() {
    // Set before glfwInit, which GLFW allows, so that a failure of the initialisation itself is
    // reported too.
    glfwSetErrorCallback(OnGlfwError);
    if (glfwInit() != GLFW_TRUE) {
        return false;
    }
    // Must stand between glfwInit, which sets the hints to their defaults, and the creation of the
    // window, since a hint affects only windows made after it.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = CreateDemoWindow();
    if (window == nullptr) {
        return false;
    }
    glfwMakeContextCurrent(window);
    // GLEW looks up the OpenGL functions through the current context, so the context is made
    // current first and PrepareDemo comes last.
    if (glewInit() != GLEW_OK) {
        return false;
    }
    PrepareDemo(window);
    return true;
}

// A view's name comes from the teacher's file: only letters, digits, '-' and '_' go into a
// file name, so that no name reaches outside the picture folder.
std::string PictureStem(const std::string& view) {
    // Works byte by byte and keeps the length: "front view" becomes "front_view", and a letter of
    // two UTF-8 bytes becomes two underscores. Dots and slashes are replaced as well.
    std::string stem;
    for (char c : view) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        stem += plain ? c : '_';
    }
    return stem;
}

}  // namespace

std::string StudentPictureName(const std::string& view) {
    return PictureStem(view) + "-student.png";
}
std::string ReferencePictureName(const std::string& view) {
    return PictureStem(view) + "-reference.png";
}
std::string DifferencePictureName(const std::string& view) {
    return PictureStem(view) + "-difference.png";
}

int GradeOneSubmission(const std::string& exerciseFolder, const std::string& submission,
                       const std::string& gradeFile, const std::string& pictureFolder) {
    if (!PrepareHiddenDemo()) {
        std::fprintf(stderr, "\nPhongGrade: no OpenGL context for the check\n");
        return kSetUpFailed;
    }
    Exercise exercise;
    std::string message;
    if (!LoadExercise(exerciseFolder, exercise, message)) {
        std::fprintf(stderr, "\nPhongGrade: %s\n", message.c_str());
        return kSetUpFailed;
    }
    // ReadSubmission overwrites only the texts of files the submission has, so the array must hold
    // the exercise's start beforehand.
    std::string texts[numGlslFiles];
    for (int file = 0; file < numGlslFiles; ++file) {
        texts[file] = exercise.startTexts[file];
    }
    SubmissionGrade grade;
    // A refusal is a grade like any other: its reason lands in the note, nothing is compiled or
    // drawn, and the exit code is still 0 once the records are written.
    if (!ReadSubmission(submission, texts, grade.note)) {
        grade.outcome = GradeOutcome::kRefused;
    } else {
        grade =
            GradeOfVerdict(CheckExercise(exercise, texts, gradeWidth, gradeHeight), pictureFolder);
    }
    // A grade that cannot be written exits with 1, apart from kSetUpFailed, which means that no
    // grading began.
    if (!WriteGrade(gradeFile, grade)) {
        std::fprintf(stderr, "\nPhongGrade: cannot write %s\n", gradeFile.c_str());
        return 1;
    }
    glfwTerminate();
    return 0;
}
