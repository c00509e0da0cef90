// SubmissionCheck: one submission graded in a process of its own (PhongGrade --one): the
// demo set up on a hidden window's OpenGL context, as the desktop sets it up, the exercise
// loaded, the submission read with its bounds and checked against each view. Its grade goes
// into a file of records and the pictures of each failing view beside it, as PNG files.
#pragma once

#include <string>

// The size the views are drawn and compared in: enough to see a term wrong, small enough for
// a class's worth of checks on a processor.
constexpr int gradeWidth = 400;
constexpr int gradeHeight = 300;

// The file names of a failing view's pictures in the picture folder.
std::string StudentPictureName(const std::string& view);
std::string ReferencePictureName(const std::string& view);
std::string DifferencePictureName(const std::string& view);

// The exit code of a check that could not set up the demo or the exercise.
constexpr int kSetUpFailed = 3;

// Grades the submission at `submission` against the exercise in `exerciseFolder` (the demo's
// own files read from the working directory), writes its records into `gradeFile` and the
// pictures of failing views into `pictureFolder`. Returns the process's exit code: 0 when the
// grade was written, whatever it is; kSetUpFailed when the demo or the exercise could not
// be set up, with the reason on standard error.
int GradeOneSubmission(const std::string& exerciseFolder, const std::string& submission,
                       const std::string& gradeFile, const std::string& pictureFolder);
