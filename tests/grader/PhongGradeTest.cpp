// The real grader on a class made by the test: a good submission, a wrong one, one that does
// not compile, one that loops, one of 50 MB, a binary one and one with a NUL. Each gets its
// row, the looping one is stopped at its time limit, the good one passes, the report has the
// failing views' pictures, and neither the exercise nor the submissions are written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/DemoFiles.h"
#include "support/DemoProcess.h"
#include "support/DiffuseExercise.h"

namespace fs = std::filesystem;

namespace {

// The looping submission's limit: far beyond what a good check takes on a loaded machine
// (under a second alone), and the time the whole run waits for the looping one.
constexpr int kTimeLimitSeconds = 30;
// The whole run's bound, which only a grader that ignores its time limit reaches.
constexpr int kRunBoundSeconds = 300;

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The CSV's rows by student: the first two fields (student and result) are never quoted here,
// the rest of the row is kept whole.
std::map<std::string, std::pair<std::string, std::string>> CsvRows(const std::string& csv) {
    std::map<std::string, std::pair<std::string, std::string>> rows;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        const std::size_t first = line.find(',');
        const std::size_t second = line.find(',', first + 1);
        rows[line.substr(0, first)] = {line.substr(first + 1, second - first - 1),
                                       line.substr(second + 1)};
    }
    return rows;
}

struct GradeRun {
    int exitCode = -1;
    std::string table;
};

// PhongGrade run where the demo runs, as scripts/grade.sh runs it, within the run's bound.
GradeRun RunGrader(const std::string& options, const std::string& exercise,
                   const std::string& submissions, const std::string& outFolder) {
    const std::string out = fs::absolute(outFolder).string();  // the run starts elsewhere
    const std::string status = fs::absolute("grade-status").string();
    GradeRun run;
    run.table =
        RunCommand("cd '" + DemoRunDirectory() + "' && " + SanitizerCommandPrefix() + "timeout " +
                   std::to_string(kRunBoundSeconds) + " '" PHONG_GRADE_EXE "' " + options + " '" +
                   exercise + "' '" + submissions + "' '" + out + "'; echo $? > '" + status + "'");
    run.exitCode = std::stoi("0" + RunCommand("cat '" + status + "'"));
    return run;
}

class PhongGradeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            if (std::getenv("CI") != nullptr) {
                FAIL() << "no display for the grader's children";
            }
            GTEST_SKIP() << "no display";
        }
        ASSERT_EQ(MissingRunFiles(), "");
        exercise = MakeDiffuseExercise("exercise");
        fs::remove_all("class");
        fs::create_directories("class/good");
        Write("class/good/Lumora.glsl", LumoraText(LumoraVariant::kGood));  // a folder
        Write("class/wrong-Lumora.glsl", LumoraText(LumoraVariant::kWrong));
        Write("class/broken-Lumora.glsl", LumoraText(LumoraVariant::kBroken));
        Write("class/looping-Lumora.glsl", LumoraText(LumoraVariant::kLooping));
        std::string huge = LumoraText(LumoraVariant::kGood);
        huge.resize(50u * 1024 * 1024, '\n');
        Write("class/huge-Lumora.glsl", huge);
        std::string binary;
        for (int i = 0; i < 4096; ++i) {
            binary += static_cast<char>(1 + i % 255);  // every byte but NUL: not UTF-8
        }
        Write("class/binary-Lumora.glsl", binary);
        std::string withNul = LumoraText(LumoraVariant::kGood);
        withNul[100] = '\0';
        Write("class/nul-Lumora.glsl", withNul);
        submissions = fs::absolute("class").string();
        fs::remove_all("out");
    }

    std::string exercise, submissions;
};

TEST_F(PhongGradeTest, EachSubmissionGetsItsRowWithinItsLimits) {
    const std::string exerciseBefore = FolderSnapshot(exercise);
    const std::string submissionsBefore = FolderSnapshot(submissions);
    const GradeRun run = RunGrader("--time-limit " + std::to_string(kTimeLimitSeconds), exercise,
                                   submissions, "out");
    ASSERT_EQ(run.exitCode, 0) << run.table;

    struct Row {
        const char* student;
        const char* result;
        const char* rest;  // a part of the rest of the row
    };
    const Row rows[] = {
        {"good", "passed", "yes,0.000000,yes,0.000000"},
        {"wrong", "failed", ",no,"},
        {"broken", "not built", "Lumora.glsl:"},
        {"looping", "timed out", "still running after 30 s"},
        {"huge", "refused", "huge-Lumora.glsl is too large: 52428800 bytes"},
        {"binary", "refused", "binary-Lumora.glsl is not UTF-8 text (byte 127)"},
        {"nul", "refused", "nul-Lumora.glsl holds a NUL byte at byte 100"},
    };
    const auto csv = CsvRows(ReadText("out/grades.csv"));
    EXPECT_EQ(csv.size(), std::size(rows)) << ReadText("out/grades.csv");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.student);
        ASSERT_EQ(csv.count(row.student), 1u) << ReadText("out/grades.csv");
        EXPECT_EQ(csv.at(row.student).first, row.result);
        EXPECT_NE(csv.at(row.student).second.find(row.rest), std::string::npos)
            << csv.at(row.student).second;
        EXPECT_NE(run.table.find(std::string("\n") + row.student + " "), std::string::npos)
            << run.table;
    }

    // The page shows the wrong one's failing views, student, reference and difference, and
    // the files it names are there: the seventh submission by name.
    const std::string page = ReadText("out/grades.html");
    for (const char* picture :
         {"start-student.png", "start-reference.png", "start-difference.png"}) {
        const std::string path = "pictures/07-wrong/" + std::string(picture);
        EXPECT_NE(page.find("<img src=\"" + path + "\""), std::string::npos) << page;
        EXPECT_GT(fs::file_size(fs::path("out") / path), 1000u) << path;
    }
    EXPECT_FALSE(fs::exists("out/pictures/03-good")) << "a passing view needs no pictures";

    EXPECT_EQ(FolderSnapshot(exercise), exerciseBefore) << "the exercise was written";
    EXPECT_EQ(FolderSnapshot(submissions), submissionsBefore) << "the submissions were written";
}

// A limit on memory that no check fits in stops the good one too, with its own line: the
// limit reaches the children.
TEST_F(PhongGradeTest, TheMemoryLimitReachesEachCheck) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
#endif
    fs::remove_all("one");
    fs::create_directories("one");
    fs::copy("class/good", "one/good");
    const GradeRun run = RunGrader("--memory-limit 64", exercise, fs::absolute("one"), "out");
    ASSERT_EQ(run.exitCode, 0) << run.table;
    const auto csv = CsvRows(ReadText("out/grades.csv"));
    ASSERT_EQ(csv.count("good"), 1u) << run.table;
    EXPECT_EQ(csv.at("good").first, "stopped") << run.table;
    EXPECT_NE(csv.at("good").second.find("its memory limit is 64 MiB"), std::string::npos)
        << csv.at("good").second;
}

// A broken exercise is refused once, at its file and line, before any check starts.
TEST_F(PhongGradeTest, ABrokenExerciseIsRefusedAtItsLine) {
    std::ofstream(fs::path(exercise) / "exercise.toml", std::ios::app) << "tolerance = 3\n";
    const GradeRun run = RunGrader("2>&1", exercise, submissions, "out");
    EXPECT_EQ(run.exitCode, 1) << run.table;
    EXPECT_NE(run.table.find("PhongGrade: " + exercise + "/exercise.toml:"), std::string::npos)
        << run.table;
    EXPECT_FALSE(fs::exists("out")) << "a refused exercise graded nothing";
}

// A wrong call says how to call, and grades nothing.
TEST_F(PhongGradeTest, AWrongCallPrintsTheUsage) {
    const std::string usage =
        "usage: PhongGrade [--jobs N] [--time-limit SECONDS] [--memory-limit MIB] "
        "EXERCISE_FOLDER SUBMISSIONS_FOLDER OUT_FOLDER";
    for (const char* call : {"", "a b", "--jobs 0 a b c", "--jobs x a b c", "--limit 3 a b c",
                             "--time-limit -1 a b c", "a b c d"}) {
        SCOPED_TRACE(call);
        const std::string said =
            RunCommand("'" PHONG_GRADE_EXE "' " + std::string(call) + " 2>&1; echo \"exit $?\"");
        EXPECT_EQ(said, usage + "\nexit 2");
    }
}

// An output folder inside the submissions or the exercise is refused before anything is written.
TEST_F(PhongGradeTest, AnOutputFolderInsideTheInputsIsRefused) {
    const std::string before = FolderSnapshot(submissions) + FolderSnapshot(exercise);
    for (const std::string& out : {submissions + "/report", exercise + "/report", exercise}) {
        SCOPED_TRACE(out);
        const GradeRun run = RunGrader("", exercise, submissions, out);
        EXPECT_EQ(run.exitCode, 1) << run.table;
    }
    EXPECT_EQ(FolderSnapshot(submissions) + FolderSnapshot(exercise), before);
}

// The teacher's command, as the README gives it, on the build under test: the script finds
// the run directory, makes the folders absolute and gives the grader a display of its own.
TEST_F(PhongGradeTest, TheScriptGradesAClassOnAPrivateDisplay) {
    fs::remove_all("one");
    fs::remove_all("script-out");
    fs::create_directories("one");
    fs::copy("class/good", "one/good");
    fs::copy("class/wrong-Lumora.glsl", "one/wrong-Lumora.glsl");
    const fs::path build = fs::path(PHONG_GRADE_EXE).parent_path().parent_path();
    const std::string script =
        (fs::path(PHONG_TEST_DATA_DIR) / ".." / "scripts" / "grade.sh").string();
    const std::string status = fs::absolute("script-status").string();
    const std::string table =
        RunCommand(SanitizerCommandPrefix(false) + "timeout " + std::to_string(kRunBoundSeconds) +
                   " '" + script + "' --build '" + build.string() + "' '" +
                   fs::path(exercise).lexically_relative(fs::current_path()).string() +
                   "' one script-out; echo $? > '" + status + "'");
    EXPECT_EQ(RunCommand("cat '" + status + "'"), "0") << table;
    const auto csv = CsvRows(ReadText("script-out/grades.csv"));
    ASSERT_EQ(csv.size(), 2u) << table;
    EXPECT_EQ(csv.at("good").first, "passed") << table;
    EXPECT_EQ(csv.at("wrong").first, "failed") << table;
}

}  // namespace
