// SubmissionFiles: a class's folder of submissions, and one submission's GLSL read as the demo
// would take it, with nothing of a student's trusted: a file is read only up to the demo's
// bound on a GLSL file, and one with a NUL or that is not UTF-8 text is refused with its reason.
// Computed without OpenGL.
//
// A submission is an entry of the folder:
//  - a folder holding "Lumora.glsl", "MyShadersDemo.glsl" or both (other files are ignored);
//  - one file whose name ends in one of those two ("ana-Lumora.glsl", "ben_MyShadersDemo.glsl"),
//    which stands for that file.
// A file the submission lacks is the exercise's start.
#pragma once

#include <string>
#include <vector>

#include "app/scene/ShaderPrograms.h"  // numGlslFiles, glslFiles

struct Submission {
    std::string student;  // the entry's name, less a single file's "-Lumora.glsl" and the like
    std::string path;     // the entry
};

// The submissions of `folder`, in the order of their names; hidden entries are left out.
std::vector<Submission> ListSubmissions(const std::string& folder);

// Why the bytes of `name` are no GLSL text ("Lumora.glsl holds a NUL byte at byte 812"), or
// empty when they are UTF-8 text without a NUL.
std::string RefusalOfText(const std::string& name, const std::string& bytes);

// The texts of the submission at `path`, in glslFiles order; a file it lacks stays as given
// (the exercise's start). False with the reason in `refusal` when a file is refused.
bool ReadSubmission(const std::string& path, std::string (&texts)[numGlslFiles],
                    std::string& refusal);
