// GradeRunner: a class's submissions graded side by side, each in a child process of its own
// (this program again, as PhongGrade --one), so that nothing one student submits can stop,
// slow or change the grading of another: the child runs under a memory limit on its address
// space and is killed, with all it started, when it outlives the time limit.
//
// The output folder holds, per submission, its records ("records/"), its standard output and
// error ("logs/") and the pictures of its failing views ("pictures/"), each under the
// submission's folder name (FolderOfSubmission).
#pragma once

#include <string>
#include <vector>

#include "grader/SubmissionFiles.h"
#include "grader/SubmissionGrade.h"

struct GradeLimits {
    int jobs = 1;                 // children at once
    double seconds = 60.0;        // wall clock per submission
    long memoryMebibytes = 4096;  // address space per submission (none under AddressSanitizer)
};

// The folder name that a submission's files get inside the output folder: its place in the
// list and its student's name with only plain characters ("03-ana"), so that no name reaches
// outside it and two names never share one.
std::string FolderOfSubmission(std::size_t index, const std::string& student);

// Grades every submission with `program` (the path of PhongGrade) and returns their grades,
// in the order given. The children inherit the working directory, where the demo's files are.
std::vector<SubmissionGrade> GradeSubmissions(const std::string& program,
                                              const std::string& exerciseFolder,
                                              const std::vector<Submission>& submissions,
                                              const std::string& outFolder,
                                              const GradeLimits& limits);
