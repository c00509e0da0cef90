// SubmissionGrade: what grading one submission found, as the report shows it. A child process
// writes it into a file of records and the grader reads it back: a process boundary carries
// only bytes, so each fact is a record of its own, tab-separated, never a sentence to parse.
#pragma once

#include <string>
#include <vector>

// How a submission ended, in the order a teacher looks for trouble.
enum class GradeOutcome {
    kPassed,    // built, and every view within the tolerance
    kFailed,    // built, and a view beyond it
    kNotBuilt,  // the programs did not compile or link; see the errors
    kRefused,   // a file too large, binary, with a NUL, or none of the demo's files
    kTimedOut,  // still running at the time limit, and killed
    kStopped,   // ended without a grade: over its memory limit, or a crash
};

// The word of an outcome in the table and the CSV: "passed", "not built", "timed out", ...
const char* OutcomeWord(GradeOutcome outcome);

struct ViewGrade {
    std::string name;
    bool passed = false;
    double shareDiffering = 0.0;  // 0 to 1
    int largestDifference = 0;    // 0 to 255
};

struct SubmissionGrade {
    std::string student;  // the submission's name in its folder, less ".glsl"
    GradeOutcome outcome = GradeOutcome::kStopped;
    std::string note;                 // why, for refused, timed out and stopped; else empty
    std::vector<std::string> errors;  // "Lumora.glsl:254: 0:166(22): error: ..."
    std::vector<ViewGrade> views;     // in the exercise's order
};

// The records of `grade` (its student is not among them: the file's name says it).
std::string WriteGradeRecords(const SubmissionGrade& grade);
// Reads records as WriteGradeRecords writes them into `grade`; false on any other text.
bool ReadGradeRecords(const std::string& text, SubmissionGrade& grade);
