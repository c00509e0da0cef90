// Entry point of every test binary.
//
// GoogleTest counts a skipped test among the passed ones and exits with 0, so CTest would
// call the binary passed. Here a run in which a test skipped and none failed exits with
// PHONG_SKIPPED_EXIT_CODE instead, CTest's SKIP_RETURN_CODE of every test binary (see
// tests/CMakeLists.txt), and the skipped tests are named at the end, each on a line of its own:
//
//   phong-test: BINARY: skipped Suite.Name: the reason the test gave
//   phong-test: BINARY: skipped Suite.Name (needs OpenGL): the reason the test gave
//   phong-test: BINARY: no OpenGL context: why, and what the OpenGL tests need
//
// "(needs OpenGL)" marks a test that asked for the shared OpenGL context, in its fixture or
// its suite's set-up, whatever reason it then gave for skipping: it is known from the test's
// use of the context, not from the words of the reason. The third line comes when such a
// test skipped and no context can be made. With PHONG_SKIP_REPORT set to a path, the lines
// are also appended to that file; the test command collects them there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/GlTestContext.h"

namespace {

struct SkippedTest {
    std::string name;  // Suite.Name
    std::string reason;
    bool needsOpenGl;  // it asked for the shared context
};

// Collects each skipped test with the reason it gave (or its suite's SetUpTestSuite gave),
// and whether it asked for the OpenGL context in its suite's set-up or in its own run.
class SkipCollector : public ::testing::EmptyTestEventListener {
  public:
    void OnTestSuiteStart(const ::testing::TestSuite&) override {
        suiteReason_.clear();
        suiteStartRequests_ = GlTestContext::Requests();
        suiteSetUpRequests_ = -1;
    }
    void OnTestStart(const ::testing::TestInfo&) override {
        testReason_.clear();
        inTest_ = true;
        if (suiteSetUpRequests_ < 0) {  // the suite's set-up ran just before its first test
            suiteSetUpRequests_ = GlTestContext::Requests() - suiteStartRequests_;
        }
        testStartRequests_ = GlTestContext::Requests();
    }
    void OnTestPartResult(const ::testing::TestPartResult& part) override {
        if (part.skipped()) {
            (inTest_ ? testReason_ : suiteReason_) = part.message();
        }
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        inTest_ = false;
        if (test.result()->Skipped()) {
            const std::string& reason = testReason_.empty() ? suiteReason_ : testReason_;
            const bool askedForOpenGl =
                suiteSetUpRequests_ > 0 || GlTestContext::Requests() > testStartRequests_;
            skipped_.push_back({std::string(test.test_suite_name()) + "." + test.name(),
                                reason.empty() ? "(no reason given)" : reason, askedForOpenGl});
        }
    }
    const std::vector<SkippedTest>& Skipped() const { return skipped_; }

  private:
    std::vector<SkippedTest> skipped_;
    std::string suiteReason_;
    std::string testReason_;
    bool inTest_ = false;
    long suiteStartRequests_ = 0;
    long suiteSetUpRequests_ = 0;
    long testStartRequests_ = 0;
};

std::string BaseName(const char* path) {
    const std::string name = path;
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Prints the report lines to standard output and appends them to PHONG_SKIP_REPORT.
void ReportSkips(const std::string& binary, const std::vector<SkippedTest>& skipped) {
    std::vector<std::string> lines;
    bool wantedOpenGl = false;
    for (const SkippedTest& test : skipped) {
        lines.push_back("phong-test: " + binary + ": skipped " + test.name +
                        (test.needsOpenGl ? " (needs OpenGL)" : "") + ": " + test.reason);
        wantedOpenGl = wantedOpenGl || test.needsOpenGl;
    }
    if (wantedOpenGl && !GlTestContext::Acquire()) {
        lines.push_back("phong-test: " + binary +
                        ": no OpenGL context: " + GlTestContext::FailureReason() +
                        ". The tests that draw need an X display (DISPLAY) whose server offers "
                        "OpenGL 3.1 or later through GLX, such as Xvfb with Mesa's llvmpipe: run "
                        "them under scripts/with-display.sh --private; with CI set they fail "
                        "instead of skipping.");
    }
    std::FILE* report = nullptr;
    if (const char* path = std::getenv("PHONG_SKIP_REPORT")) {
        report = std::fopen(path, "a");
    }
    for (const std::string& line : lines) {
        std::printf("%s\n", line.c_str());
        if (report != nullptr) {
            std::fprintf(report, "%s\n", line.c_str());
        }
    }
    if (report != nullptr) {
        std::fclose(report);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The OpenGL driver runs threads of its own; a forked death test must re-execute
    // the binary rather than continue in a copy of a threaded process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* collector = new SkipCollector;  // GoogleTest owns its listeners
    ::testing::UnitTest::GetInstance()->listeners().Append(collector);
    const int result = RUN_ALL_TESTS();
    if (collector->Skipped().empty()) {
        return result;
    }
    ReportSkips(BaseName(argv[0]), collector->Skipped());
    return result == 0 ? PHONG_SKIPPED_EXIT_CODE : result;
}
