// The real demo executable as a child process under the test display: started in a run
// directory with its standard output and error on pipes (as under `| tee` or an IDE console),
// driven through the X server with xdotool, and looked at with ImageMagick's import.
//
// A thread reads both pipes from the start, so the demo never blocks on a full pipe, however
// much it prints while a test types keys or takes screenshots.
//
// In the sanitizer build the child runs with LeakSanitizer, the project's suppressions and
// the Mesa driver preloaded (PHONG_LSAN_PRELOAD): a preloaded driver stays loaded after the
// window library lets it go, so LeakSanitizer can tell the driver's one-time allocations
// (suppressed by module name) from the program's own leaks (reported, failing the test).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/PngFile.h"

// How the demo is started.
struct DemoStart {
    std::string runDir;                    // its working directory; empty: DemoRunDirectory()
    std::vector<std::string> environment;  // "NAME=value" entries added to the test's own
                                           // (an LD_PRELOAD goes after the sanitizer's)
    bool withDisplay = true;               // false: DISPLAY and WAYLAND_DISPLAY removed
    bool mergeErrors = false;              // standard error into the standard output pipe
    std::vector<int> closedStreams;        // standard descriptors (0, 1, 2) it starts without
    std::string program;                   // another executable of the demo's; empty: PhongDemo
    std::vector<std::string> arguments;    // its command line after its name
};

// Generous bounds for what a loaded machine may take: the waits return as soon as the
// condition holds.
constexpr double kDemoStartSeconds = 60.0;
constexpr double kDemoExitSeconds = 30.0;

class DemoProcess {
  public:
    DemoProcess() = default;
    ~DemoProcess();  // kills the process if it is still running
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;

    bool Start(const DemoStart& start = {});

    // Waits until standard output (or standard error) holds `text`; false when the time runs
    // out or the pipe closes first.
    bool WaitForOutput(const std::string& text, double timeoutSeconds = kDemoStartSeconds);
    bool WaitForError(const std::string& text, double timeoutSeconds = kDemoStartSeconds);

    // Waits for the "Phong Demo" window of this process; its X window id, or "".
    std::string FindWindow(double timeoutSeconds = kDemoStartSeconds);
    // Gives the window the keyboard focus and types the xdotool key names (e.g. "Escape",
    // "shift+m", "Right") `delayMs` apart, through XTEST, which GLFW reads as real key presses.
    bool SendKeys(const std::string& window, const std::string& keys, int delayMs = 30);
    // Resizes the window through the X server.
    bool Resize(const std::string& window, int width, int height);
    // "WIDTHxHEIGHT" of the window as the X server reports it, or "".
    std::string Geometry(const std::string& window);
    // The window's pixels as the X server shows them.
    bool Screenshot(const std::string& window, RgbaImage& shown);
    // Takes screenshots until one satisfies `wanted` or the time is over; `shown` holds the
    // last one. True when it satisfied `wanted`.
    bool WaitForPicture(const std::string& window,
                        const std::function<bool(const RgbaImage&)>& wanted, RgbaImage& shown,
                        double timeoutSeconds = kDemoStartSeconds);

    // Waits for the process to end and for the last of its output; its exit code (0..255),
    // or -1 on a signal or a time-out (the process is then killed).
    int WaitForExit(double timeoutSeconds = kDemoExitSeconds);
    bool IsRunning();

    std::string Out() const;  // everything read from standard output so far
    std::string Err() const;  // ... and from standard error

  private:
    void ReadPipes(int outFd, int errFd);  // the reader thread
    bool WaitFor(const std::string& text, bool onStandardError, double timeoutSeconds);
    // Collects the exit status if the process has ended; true when it is no longer running.
    bool Reap();

    pid_t pid_ = -1;
    int exitCode_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;  // guards what the reader thread writes:
    std::condition_variable changed_;
    std::string out_;
    std::string err_;
    bool pipesClosed_ = false;
};

// Share of the picture's pixels that are not black.
double ShareLit(const RgbaImage& image);
// Whether the picture shows the scene drawn: the default view lights about a third of the
// window, a black frame none, a frame of the light markers alone a thousandth.
bool SceneDrawn(const RgbaImage& picture);

// Runs a shell command; what it printed on standard output, the trailing newlines cut.
std::string RunCommand(const std::string& command);

// What a shell command puts before a program of the demo's that it starts, so that the program
// runs as DemoProcess runs the demo: "env NAME='value' ... " with the sanitizer build's leak
// checking (the header's comment above), nothing in the normal build. Without `leaks`, leak
// checking is off instead: for a script, whose every tool would find the sanitizer preloaded.
std::string SanitizerCommandPrefix(bool leaks = true);

// Whether the parameter panel is drawn at its place, its title bar and its left column in
// sight: its border's top row and left column lit, and the row above and the column left of
// them black (the picture's margin there). Pushed up and left, the panel covers those.
bool PanelAtItsPlace(const RgbaImage& shown);

// Fixture of the tests that start the demo: they need a display (without one they fail
// under CI and are skipped elsewhere) and a run directory that holds the demo's files. The
// demo each test starts, and its window.
class DemoOnDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // Starts the demo; true once its window is mapped (then in `window`).
    bool StartDemo(const DemoStart& start = {});
    // Starts the demo and gives its window the size width x height; true once the window
    // shows a picture of that size.
    bool StartWithWindowOfSize(int width, int height);
    // Presses Tab; true once the panel shows at its place.
    bool ShowPanel();

    // Expects the window to show the default view as the in-process tests render it, except
    // where the running clock moves the floor's ripples on. On a loaded machine the first
    // frame may come late: it looks again until the picture matches or the time is over.
    // Returns the last picture shown; on a mismatch it is also written to <name>-actual.png.
    RgbaImage ExpectDefaultView(const std::string& name);

    DemoProcess demo;
    std::string window;
};
