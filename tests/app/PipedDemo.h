// Runs the real demo executable with its standard output (and standard error) on pipes, as
// under `| tee` or an IDE console, with extra environment variables such as Mesa's version
// overrides.
//
// In the sanitizer build the child also gets LeakSanitizer with the project's suppressions
// and the Mesa driver preloaded (PHONG_LSAN_PRELOAD): a preloaded driver stays loaded after
// the window library lets it go, so LeakSanitizer can tell the driver's one-time allocations
// (suppressed by module name) from the program's own leaks (reported, failing the test).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

class PipedDemo {
  public:
    PipedDemo() = default;
    ~PipedDemo();  // kills the process if it is still running
    PipedDemo(const PipedDemo&) = delete;
    PipedDemo& operator=(const PipedDemo&) = delete;

    // Starts the demo in `runDir` with `environment` ("NAME=value" entries) added. With
    // `mergeErrors`, standard error goes into the same pipe as standard output.
    bool Start(const std::string& runDir, const std::vector<std::string>& environment = {},
               bool mergeErrors = false);

    // Reads from the pipes until standard output holds `text`; false when the time runs
    // out or the pipes close first.
    bool WaitForOutput(const std::string& text, double timeoutSeconds = 20.0);
    // Waits for the "Phong Demo" window of this process; its X window id or "".
    std::string FindWindow(double timeoutSeconds = 20.0);
    // Gives the window the keyboard focus and presses Escape (through XTEST, which GLFW
    // reads as a real key press).
    bool PressEscape(const std::string& window);
    // Reads the pipes to their end and waits for the process; its exit code (0..255), or -1
    // on a time-out (the process is then killed) or a signal.
    int WaitForExit(double timeoutSeconds = 20.0);
    bool IsRunning();

    const std::string& Out() const { return out_; }  // everything read from standard output
    const std::string& Err() const { return err_; }  // ... and from standard error

  private:
    // Appends what the pipes hold to out_ and err_, waiting at most `timeoutMs` for data.
    // False once both pipes are closed.
    bool ReadAvailable(int timeoutMs);

    pid_t pid_ = -1;
    int exitCode_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
};

// The run directory, which holds the GLSL files and the textures (PHONG_RUN_DIR).
const char* DemoRunDirectory();

// Fixture of the tests that start the demo: without a display they fail under CI and are
// skipped elsewhere.
class PipedDemoTest : public ::testing::Test {
  protected:
    void SetUp() override;
};
