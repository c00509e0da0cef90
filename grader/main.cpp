// PhongGrade: grades a class's folder of submissions against an exercise of the demo, with
// no window shown: each submission's GLSL drawn in each of the exercise's views and compared
// with the exercise's reference, each submission in a process of its own.
//
//   PhongGrade [--jobs N] [--time-limit SECONDS] [--memory-limit MIB]
//              EXERCISE_FOLDER SUBMISSIONS_FOLDER OUT_FOLDER
//
// Run it where the demo runs (the folder with its GLSL files and textures), on a display
// (scripts/grade.sh gives it a private one). It writes the table on standard output, and
// grades.csv, grades.html and the pictures into OUT_FOLDER; it writes nothing anywhere else.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/exercise/Exercise.h"
#include "grader/GradeReport.h"
#include "grader/GradeRunner.h"
#include "grader/SubmissionCheck.h"
#include "grader/SubmissionFiles.h"

namespace fs = std::filesystem;

namespace {

const char* const usage =
    "usage: PhongGrade [--jobs N] [--time-limit SECONDS] [--memory-limit MIB] "
    "EXERCISE_FOLDER SUBMISSIONS_FOLDER OUT_FOLDER\n";

int Usage() {
    std::fputs(usage, stderr);
    return 2;
}

// A whole positive number, or 0.
double PositiveNumber(const char* text) {
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    return end != text && *end == '\0' && number > 0.0 ? number : 0.0;
}

// Whether `inner` is `outer` or lies inside it.
bool Within(const fs::path& inner, const fs::path& outer) {
    const fs::path relative = inner.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != "..";
}

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

// This program's own path, for its children.
std::string ProgramPath(const char* argv0) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::absolute(argv0).string() : self.string();
}

int GradeClass(const char* argv0, const fs::path& exercise, const fs::path& submissions,
               const fs::path& out, const GradeLimits& limits) {
    for (const fs::path& folder : {exercise, submissions}) {
        if (!fs::is_directory(folder)) {
            std::fprintf(stderr, "PhongGrade: %s is not a folder\n", folder.c_str());
            return 1;
        }
    }
    // The exercise and the submissions are only read: the output goes elsewhere.
    if (Within(out, exercise) || Within(out, submissions) || Within(exercise, out) ||
        Within(submissions, out)) {
        std::fprintf(stderr,
                     "PhongGrade: %s overlaps the exercise or the submissions; give an output "
                     "folder apart from both\n",
                     out.c_str());
        return 1;
    }
    // A broken exercise is said once, at its line, before any check starts.
    Exercise read;
    std::string message;
    if (!LoadExercise(exercise.string(), read, message)) {
        std::fprintf(stderr, "PhongGrade: %s\n", message.c_str());
        return 1;
    }
    std::error_code error;
    fs::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "PhongGrade: cannot make %s: %s\n", out.c_str(),
                     error.message().c_str());
        return 1;
    }
    const std::vector<Submission> list = ListSubmissions(submissions.string());
    const std::vector<SubmissionGrade> grades =
        GradeSubmissions(ProgramPath(argv0), exercise.string(), list, out.string(), limits);
    std::vector<std::string> pictureFolders;
    for (std::size_t i = 0; i < list.size(); ++i) {
        pictureFolders.push_back("pictures/" + FolderOfSubmission(i, list[i].student));
    }
    std::fputs(GradeTable(grades).c_str(), stdout);
    const std::string title = exercise.filename().string() + ": " + read.title;
    if (!WriteFile(out / gradesCsvName, GradeCsv(grades)) ||
        !WriteFile(out / gradesHtmlName, GradeHtml(title, grades, pictureFolders))) {
        std::fprintf(stderr, "PhongGrade: cannot write the report into %s\n", out.c_str());
        return 1;
    }
    std::printf("%zu submissions graded; the report is in %s\n", grades.size(),
                (out / gradesHtmlName).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    if (argc == 6 && std::string(argv[1]) == "--one") {
        return GradeOneSubmission(argv[2], argv[3], argv[4], argv[5]);
    }
    GradeLimits limits;
    limits.jobs = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    int at = 1;
    for (; at + 1 < argc && argv[at][0] == '-' && argv[at][1] == '-'; at += 2) {
        const std::string option = argv[at];
        const double number = PositiveNumber(argv[at + 1]);
        if (number <= 0.0) {
            return Usage();
        } else if (option == "--jobs") {
            limits.jobs = static_cast<int>(number);
        } else if (option == "--time-limit") {
            limits.seconds = number;
        } else if (option == "--memory-limit") {
            limits.memoryMebibytes = static_cast<long>(number);
        } else {
            return Usage();
        }
    }
    if (argc - at != 3 || limits.jobs < 1 || limits.memoryMebibytes < 1) {
        return Usage();
    }
    const fs::path exercise = fs::weakly_canonical(fs::absolute(argv[at]));
    const fs::path submissions = fs::weakly_canonical(fs::absolute(argv[at + 1]));
    const fs::path out = fs::weakly_canonical(fs::absolute(argv[at + 2]));
    return GradeClass(argv[0], exercise, submissions, out, limits);
}
