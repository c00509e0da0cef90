// GradeReport: a class's grades as a teacher reads them: a table on standard output, the same
// as a CSV for a spreadsheet ("grades.csv"), and one HTML page ("grades.html") with each
// failing view's pictures side by side: the student's, the reference's and their difference.
// Computed from the grades alone; the pictures are the files the checks left.
#pragma once

#include <string>
#include <vector>

#include "grader/SubmissionGrade.h"

extern const char* const gradesCsvName;   // "grades.csv"
extern const char* const gradesHtmlName;  // "grades.html"

// The names of the exercise's views, from the first grade that has them.
std::vector<std::string> ViewNamesOf(const std::vector<SubmissionGrade>& grades);

// One row per student: its outcome, each view "pass" or "FAIL" with its share of pixels off,
// or the reason it has no views; each compile error on a line of its own below the row.
std::string GradeTable(const std::vector<SubmissionGrade>& grades);

// The same, one row per student: student, outcome, note, then per view its pass and share
// off, then the errors, one field, "; " between them.
std::string GradeCsv(const std::vector<SubmissionGrade>& grades);

// The page, `pictureFolders[i]` the folder of grade i's pictures relative to the page.
std::string GradeHtml(const std::string& exerciseTitle, const std::vector<SubmissionGrade>& grades,
                      const std::vector<std::string>& pictureFolders);
