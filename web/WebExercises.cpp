// WebExercises: the exercises for the page (web/page-exercises.js). The exercises' folders
// ride in the data package, in the working directory, as on the desktop; the page learns
// their list, opens one, and has the student's texts checked against it by the same check
// the class grader runs (app/exercise/ExerciseCheck.h), drawn on the page's own context, as
// the page draws. The page says which exercises are done: it keeps that in the browser.
//
// An exercise is named by its folder's name ("03-halfway"), which the page takes only from
// the list: a name that is not one of the list's reads nothing, so no text of the page's
// reaches the file system as a path.
#include <GLFW/glfw3.h>
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/exercise/Exercise.h"
#include "app/exercise/ExerciseCheck.h"
#include "web/WebGlslTexts.h"
#include "web/WebJson.h"

namespace {

const char* const exercisesRoot = "exercises";  // in the working directory, as on the desktop

std::string answer;           // the last text handed to the page, alive until the next call
ExerciseVerdict lastVerdict;  // the last check's pictures, for the page's overlay

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The folder's last name: "exercises/03-halfway/" gives "03-halfway".
std::string IdOf(std::string folder) {
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder.substr(folder.find_last_of('/') + 1);
}

// The folder of the listed exercise named `id`, or "" when none is.
std::string FolderOf(const std::string& id) {
    for (const std::string& folder : ListExercises(exercisesRoot)) {
        if (IdOf(folder) == id)
            return folder;
    }
    return "";
}

// An answer with no verdict: why, and what the rebuild said at the files' lines.
std::string Problem(const std::string& message, const std::vector<GlslDiagnostic>& said = {}) {
    return "{\"problem\":" + JsonQuoted(message) + ",\"diagnostics\":" + JsonOfDiagnostics(said) +
           "}";
}

// The listed exercise `id` into `exercise`; false with `answer` set to the page's problem.
bool Load(const std::string& id, Exercise& exercise) {
    const std::string folder = FolderOf(id);
    std::string message;
    if (folder.empty()) {
        answer = Problem("There is no exercise " + id + " on this page.");
        return false;
    }
    if (!LoadExercise(folder, exercise, message)) {
        answer = Problem(message);
        return false;
    }
    return true;
}

// The RGBA colour of pixel (x, y) of `rgba` as [r, g, b] from 0 to 1.
std::string ColourAt(const std::vector<unsigned char>& rgba, int width, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    if (at + 3 >= rgba.size())
        return "[0,0,0]";
    return "[" + Number(rgba[at] / 255.0) + "," + Number(rgba[at + 1] / 255.0) + "," +
           Number(rgba[at + 2] / 255.0) + "]";
}

std::string ViewJson(const ViewVerdict& v, int width) {
    return "{\"name\":" + JsonQuoted(v.name) + ",\"pass\":" + (v.passed ? "true" : "false") +
           ",\"share\":" + Number(v.shareDiffering) +
           ",\"largest\":" + std::to_string(v.largestDifference) +
           ",\"worst\":{\"x\":" + std::to_string(v.worstX) + ",\"y\":" + std::to_string(v.worstY) +
           "},\"student\":" + ColourAt(v.student, width, v.worstX, v.worstY) +
           ",\"reference\":" + ColourAt(v.reference, width, v.worstX, v.worstY) + "}";
}

}  // namespace

extern "C" {

// The exercises: {"exercises": [{id, title}], "problems": [a message for each folder that
// could not be read]}.
EMSCRIPTEN_KEEPALIVE const char* PhongWebExerciseList() {
    std::string list, problems;
    for (const std::string& folder : ListExercises(exercisesRoot)) {
        Exercise exercise;
        std::string message;
        if (!LoadExercise(folder, exercise, message)) {
            problems += (problems.empty() ? "" : ",") + JsonQuoted(message);
            continue;
        }
        list += std::string(list.empty() ? "" : ",") + "{\"id\":" + JsonQuoted(IdOf(folder)) +
                ",\"title\":" + JsonQuoted(exercise.title) + "}";
    }
    answer = "{\"exercises\":[" + list + "],\"problems\":[" + problems + "]}";
    return answer.c_str();
}

// Exercise `id`: {id, title, task, hints: [...], views: [the fragment of each view's link],
// viewNames: [...], files: {file name: start text}}, or {problem}.
EMSCRIPTEN_KEEPALIVE const char* PhongWebExercise(const char* id) {
    Exercise exercise;
    if (!Load(id, exercise))
        return answer.c_str();
    std::string hints, views, names, files;
    for (const std::string& hint : exercise.hints) {
        hints += (hints.empty() ? "" : ",") + JsonQuoted(hint);
    }
    for (const ExerciseView& view : exercise.views) {
        views += (views.empty() ? "" : ",") + JsonQuoted(view.fragment);
        names += (names.empty() ? "" : ",") + JsonQuoted(view.name);
    }
    for (int i = 0; i < numGlslFiles; ++i) {
        files += std::string(i > 0 ? "," : "") + JsonQuoted(glslFiles[i]) + ":" +
                 JsonQuoted(exercise.startTexts[i]);
    }
    answer = "{\"id\":" + JsonQuoted(id) + ",\"title\":" + JsonQuoted(exercise.title) +
             ",\"task\":" + JsonQuoted(exercise.task) + ",\"hints\":[" + hints + "],\"views\":[" +
             views + "],\"viewNames\":[" + names + "],\"files\":{" + files + "}}";
    return answer.c_str();
}

// The check of the texts in `folder` (the GLSL files under their own names) against exercise
// `id`, at width x height: {width, height, views: [{name, pass, share, largest, worst {x, y}
// from the bottom left, student and reference: the colours there}]}, or, with no verdict,
// {problem, diagnostics: the rebuild's list, as the editor marks it}.
EMSCRIPTEN_KEEPALIVE const char* PhongWebCheckExercise(const char* id, const char* folder,
                                                       int width, int height) {
    lastVerdict = ExerciseVerdict();
    Exercise exercise;
    if (!Load(id, exercise))
        return answer.c_str();
    std::string texts[numGlslFiles];
    if (glfwGetCurrentContext() == nullptr) {
        answer = Problem("the demo is not running.");
    } else if (width < 1 || height < 1) {
        answer = Problem("the picture has no pixels to compare.");
    } else if (!ReadGlslTextsFrom(folder, texts)) {
        answer = Problem("your GLSL could not be handed over; see the messages.");
    } else if (!(lastVerdict = CheckExercise(exercise, texts, width, height)).problem.empty()) {
        answer = Problem(lastVerdict.problem);  // the exercise's own fault, or the driver's
    } else if (!lastVerdict.built) {
        answer = Problem("your GLSL does not build.", lastVerdict.diagnostics);
    } else {
        std::string views;
        for (const ViewVerdict& v : lastVerdict.views) {
            views += (views.empty() ? "" : ",") + ViewJson(v, lastVerdict.width);
        }
        answer = "{\"width\":" + std::to_string(lastVerdict.width) +
                 ",\"height\":" + std::to_string(lastVerdict.height) + ",\"views\":[" + views +
                 "]}";
    }
    return answer.c_str();
}

// The difference picture of view `k` of the last check, RGBA rows from the bottom, width x
// height of that check; nullptr when there is none. Alive until the next check.
EMSCRIPTEN_KEEPALIVE const unsigned char* PhongWebExerciseDifference(int k) {
    if (k < 0 || k >= static_cast<int>(lastVerdict.views.size()))
        return nullptr;
    const std::vector<unsigned char>& picture = lastVerdict.views[k].difference;
    const size_t size = static_cast<size_t>(lastVerdict.width) * lastVerdict.height * 4;
    return picture.size() == size ? picture.data() : nullptr;
}

}  // extern "C"
