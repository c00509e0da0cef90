// The real demo as a child process, driven through the X server.
#include "support/DemoProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "desktop/DesktopPanel.h"
#include "support/DemoFiles.h"
#include "support/PictureCheck.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point Deadline(double seconds) {
    // The cast turns fractional seconds into whole clock ticks, so 0.5 is half a second. The
    // steady clock keeps a wait unaffected when the system time is changed.
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Value of NAME in "NAME=value" entries, or null.
const char* Lookup(const std::vector<std::string>& environment, const std::string& name) {
    for (const std::string& entry : environment) {
        // The "=" is part of the comparison, so looking up DISPLAY does not match an entry such as
        // "DISPLAY_NUMBER=1".
        if (entry.compare(0, name.size() + 1, name + "=") == 0) {
            // The result points into the entry itself and holds only until that entry is changed
            // or the vector grows. Callers copy the text before they call Assign.
            return entry.c_str() + name.size() + 1;
        }
    }
    return nullptr;
}

// Sets NAME to `value` in "NAME=value" entries.
void Assign(std::vector<std::string>& environment, const std::string& name,
            const std::string& value) {
    // Replacing in place keeps one entry per name. A second entry of the same name would leave it
    // open which of them the child sees.
    for (std::string& entry : environment) {
        if (entry.compare(0, name.size() + 1, name + "=") == 0) {
            entry = name + "=" + value;
            return;
        }
    }
    environment.push_back(name + "=" + value);
}

// The demo's environment: the test's own, changed as `start` says. Made before the fork, so
// that the child only has to call exec.
std::vector<std::string> DemoEnvironment(const DemoStart& start) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const bool display =
            text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0;
        if (start.withDisplay || !display) {
            environment.push_back(text);
        }
    }
    // These come after the filter above, so a test can drop the inherited DISPLAY and still set
    // one of its own.
    for (const std::string& entry : start.environment) {
        const size_t equals = entry.find('=');
        Assign(environment, entry.substr(0, equals), entry.substr(equals + 1));
    }
    // The sanitizer build's leak checking, as the header explains. Without the preloaded
    // driver, the driver is unloaded when the window library terminates, before LeakSanitizer
    // looks at the heap, and its one-time allocations would show up as leaks of an unknown
    // module that no suppression can name: leak checking is then off, and memory errors stay
    // fatal.
    const char* asan = Lookup(environment, "ASAN_OPTIONS");
    // Copied, since the Assign calls below may move the entries. The leak setting is appended
    // because the last setting of an option wins: "detect_leaks=1" followed by ":detect_leaks=0"
    // turns it off.
    const std::string asanOptions = asan != nullptr ? asan : "";
#ifdef PHONG_LSAN_PRELOAD
    // The sanitizer's runtime must come first; a library the test preloads comes after it.
    const char* preload = Lookup(environment, "LD_PRELOAD");
    Assign(
        environment, "LD_PRELOAD",
        std::string(PHONG_LSAN_PRELOAD) + (preload != nullptr ? std::string(":") + preload : ""));
    Assign(environment, "ASAN_OPTIONS", asanOptions + ":detect_leaks=1");
    Assign(environment, "LSAN_OPTIONS",
           "suppressions=" PHONG_TEST_DATA_DIR "/lsan-mesa.supp:print_suppressions=0");
#else
    Assign(environment, "ASAN_OPTIONS", asanOptions + ":detect_leaks=0");
#endif
    return environment;
}

}  // namespace

std::string SanitizerCommandPrefix(bool leaks) {
#ifdef PHONG_LSAN_PRELOAD
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Only the option is changed here and nothing is preloaded. Both prefixes end in a space, so
    // the command can follow directly.
    if (!leaks) {
        return std::string("env ASAN_OPTIONS='") + (asan != nullptr ? asan : "") +
               ":detect_leaks=0' ";
    }
    return std::string("env LD_PRELOAD='" PHONG_LSAN_PRELOAD "' ASAN_OPTIONS='") +
           (asan != nullptr ? asan : "") +
           ":detect_leaks=1' LSAN_OPTIONS='suppressions=" PHONG_TEST_DATA_DIR
           "/lsan-mesa.supp:print_suppressions=0' ";
#else
    (void)leaks;
    return "";
#endif
}

std::string RunCommand(const std::string& command) {
    std::string output;
    // A pipe that cannot be opened gives "", and the exit status is dropped. Callers therefore
    // cannot tell a failed command from a silent one.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    // Line breaks inside the output stay. With the last one cut, a window id can be put straight
    // into the next command line.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) {
        output.pop_back();
    }
    return output;
}

double ShareLit(const RgbaImage& image) {
    // Without this an image with no pixels would divide zero by zero below.
    if (image.rgba.empty()) {
        return 0.0;
    }
    size_t lit = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        // The three channels are added as int, so they cannot overflow a byte. A pixel of 10, 10,
        // 10 sums to 30 and is still black; 10, 10, 11 is lit.
        if (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2] > 30) {
            ++lit;
        }
    }
    return double(lit) / double(image.rgba.size() / 4);
}

bool SceneDrawn(const RgbaImage& picture) {
    // The limit lies between the light markers alone and the full scene: of the 480000 pixels of
    // an 800 x 600 picture, more than 24000 must be lit.
    return ShareLit(picture) > 0.05;
}

DemoProcess::~DemoProcess() {
    // The kill has to come before the join, since the reader thread runs until the pipes close.
    // The waitpid collects the killed child so that no zombie stays behind.
    if (IsRunning()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) {
        reader_.join();  // the pipes reach their end with the process
    }
}

bool DemoProcess::Start(const DemoStart& start) {
    const std::string runDir = start.runDir.empty() ? DemoRunDirectory() : start.runDir;
    // envp and argv hold bare pointers into these strings, so the strings must stay alive and
    // unchanged until the child has called execve.
    const std::vector<std::string> environment = DemoEnvironment(start);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    const std::string program = start.program.empty() ? PHONG_DEMO_EXE : start.program;
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : start.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // Close-on-exec: no other child of the test (xdotool, import) keeps a pipe open.
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        return false;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return false;
    }
    pid_ = fork();
    if (pid_ == 0) {  // the demo's descriptors and working directory, then the demo itself
        // The copies made by dup2 do not inherit close-on-exec, so the demo keeps descriptors 1
        // and 2 while the original pipe ends close at execve.
        dup2(outPipe[1], STDOUT_FILENO);
        // When the streams are merged, nothing writes to the error pipe. It reaches its end at
        // execve and Err() stays empty.
        dup2(start.mergeErrors ? outPipe[1] : errPipe[1], STDERR_FILENO);
        // This must follow the dup2 calls, which would open a closed standard output or error
        // again.
        for (int fd : start.closedStreams) {
            close(fd);
        }
        // The directory changes before execve, so a relative program path is looked up from the
        // run directory.
        if (chdir(runDir.c_str()) != 0) {
            _exit(126);
        }
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. Start has already returned true in the parent, so the
        // failure shows as exit code 127 (126 for the directory) from WaitForExit. _exit skips the
        // exit handlers and buffered output inherited from the test.
        _exit(127);
    }
    // The parent must give up its write ends, or the reader would never see the end of the pipes.
    // Doing it before the check leaves just the read ends to close when fork failed.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid_ < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return false;
    }
    // From here the thread owns both read ends and closes them itself.
    reader_ = std::thread(&DemoProcess::ReadPipes, this, outPipe[0], errPipe[0]);
    return true;
}

void DemoProcess::ReadPipes(int outFd, int errFd) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out_, &err_};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (poll(fds, 2, -1) < 0) {
            continue;  // interrupted
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, a hang-up included: read then delivers what is left in
            // the pipe and returns 0 only after that, so the last output is not lost.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                // The lock covers the append alone; waiting in poll or read while holding it would
                // block Out(), Err() and the waits.
                std::lock_guard<std::mutex> lock(mutex_);
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);  // end of file: the process closed its end
                fds[i].fd = -1;    // poll skips a negative descriptor
            }
            changed_.notify_all();
        }
    }
    // The flag is set under the lock so that a waiter cannot miss it between testing its condition
    // and going to sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    pipesClosed_ = true;
    changed_.notify_all();
}

bool DemoProcess::WaitFor(const std::string& text, bool onStandardError, double timeoutSeconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::string& stream = onStandardError ? err_ : out_;
    // The search covers everything read since the start, so text printed before the call succeeds
    // at once. A closed pipe also ends the wait, and the second search then decides whether the
    // text came with the last output.
    return changed_.wait_until(lock, Deadline(timeoutSeconds), [&] {
        return stream.find(text) != std::string::npos || pipesClosed_;
    }) && stream.find(text) != std::string::npos;
}

bool DemoProcess::WaitForOutput(const std::string& text, double timeoutSeconds) {
    return WaitFor(text, false, timeoutSeconds);
}

bool DemoProcess::WaitForError(const std::string& text, double timeoutSeconds) {
    return WaitFor(text, true, timeoutSeconds);
}

std::string DemoProcess::FindWindow(double timeoutSeconds) {
    const auto deadline = Deadline(timeoutSeconds);
    while (Clock::now() < deadline && IsRunning()) {
        // The anchors demand the exact title, --onlyvisible leaves out windows not yet mapped, and
        // head keeps one id if several match.
        const std::string found =
            RunCommand("xdotool search --pid " + std::to_string(pid_) +
                       " --onlyvisible --name '^Phong Demo$' 2>/dev/null | head -n 1");
        if (!found.empty()) {
            return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the poll interval
    }
    return "";
}

bool DemoProcess::SendKeys(const std::string& window, const std::string& keys, int delayMs) {
    // No window manager runs under Xvfb: focus the window directly, then type through XTEST,
    // which delivers real key events (synthetic XSendEvent events are ignored by GLFW).
    const std::string command = "xdotool windowfocus --sync " + window + " key --delay " +
                                std::to_string(delayMs) + " " + keys + " 2>/dev/null";
    // The keys are not quoted, so the shell splits "Tab shift+m" into two keys. True means that
    // xdotool succeeded, not that the demo has handled the keys.
    return std::system(command.c_str()) == 0;
}

bool DemoProcess::Resize(const std::string& window, int width, int height) {
    const std::string command = "xdotool windowsize --sync " + window + " " +
                                std::to_string(width) + " " + std::to_string(height) +
                                " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

std::string DemoProcess::Geometry(const std::string& window) {
    const std::string report = RunCommand("xdotool getwindowgeometry " + window + " 2>/dev/null");
    const auto at = report.find("Geometry: ");
    // "Geometry: " is 10 characters long, so "Geometry: 800x600" gives "800x600". This relies on
    // the geometry being the last line of the report.
    return at == std::string::npos ? "" : report.substr(at + 10);
}

bool DemoProcess::Screenshot(const std::string& window, RgbaImage& shown) {
    // The test's process id keeps tests that run side by side in one directory from overwriting
    // each other's file. Within one test each screenshot replaces the one before.
    const std::string path = "screenshot-" + std::to_string(getpid()) + ".png";
    // Bounded: import waits for good on a window that has gone with its program.
    return std::system(
               ("timeout 20 import -window " + window + " " + path + " 2>/dev/null").c_str()) ==
               0 &&
           ReadPng(path, shown);
}

bool DemoProcess::WaitForPicture(const std::string& window,
                                 const std::function<bool(const RgbaImage&)>& wanted,
                                 RgbaImage& shown, double timeoutSeconds) {
    const auto deadline = Deadline(timeoutSeconds);
    for (;;) {
        // The picture is tested before the clock, so even a time-out of zero gets one look. A
        // failed screenshot just counts as a miss.
        if (Screenshot(window, shown) && wanted(shown)) {
            return true;
        }
        if (Clock::now() >= deadline || !IsRunning()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the poll interval
    }
}

bool DemoProcess::Reap() {
    // This covers a process never started or already collected. It also keeps -1 away from
    // waitpid, where it would mean any child and could take the status of another one.
    if (pid_ <= 0) {
        return true;
    }
    int status = 0;
    // WNOHANG makes waitpid return 0 at once while the process still runs.
    if (waitpid(pid_, &status, WNOHANG) != pid_) {
        return false;
    }
    // Once collected, the id may be given to another process, so it is forgotten here and never
    // signalled again. An exit with 3 stores 3; an end by a signal stores -1.
    pid_ = -1;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

int DemoProcess::WaitForExit(double timeoutSeconds) {
    const auto deadline = Deadline(timeoutSeconds);
    while (!Reap()) {
        if (Clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            exitCode_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the poll interval
    }
    // The process can be gone while its last output is still in the pipes, so this waits for the
    // reader to finish. The wait has its own bound, so the whole call may take up to twice the
    // time-out.
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_until(lock, Deadline(timeoutSeconds), [&] { return pipesClosed_; });
    return exitCode_;
}

bool DemoProcess::IsRunning() {
    // Asking has a side effect: a process that has ended is collected and its exit code kept, and
    // a later WaitForExit still returns it.
    return !Reap();
}

std::string DemoProcess::Out() const {
    // The text is copied under the lock, because the reader may be appending to it at the same
    // moment.
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
}

std::string DemoProcess::Err() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return err_;
}

void DemoOnDisplayTest::SetUp() {
    // A DISPLAY that is set may name a server that does not answer, so xdpyinfo tries a real
    // connection.
    if (std::getenv("DISPLAY") == nullptr || std::system("xdpyinfo >/dev/null 2>&1") != 0) {
        if (std::getenv("CI") != nullptr) {
            // FAIL and GTEST_SKIP both return from SetUp, and the test body then does not run.
            FAIL() << "a display is required under CI";
        }
        GTEST_SKIP() << "no display";
    }
    const std::string missing = MissingRunFiles();
    ASSERT_TRUE(missing.empty()) << missing;
}

bool DemoOnDisplayTest::StartDemo(const DemoStart& start) {
    if (!demo.Start(start)) {
        return false;
    }
    window = demo.FindWindow();
    return !window.empty();
}

bool DemoOnDisplayTest::StartWithWindowOfSize(int width, int height) {
    if (!StartDemo()) {
        ADD_FAILURE() << "no window: " << demo.Err();
        return false;
    }
    RgbaImage shown;
    // The resize request returns before the demo has redrawn, so success is judged by the size of
    // a screenshot.
    const bool sized =
        demo.Resize(window, width, height) &&
        demo.WaitForPicture(
            window, [&](const RgbaImage& p) { return p.width == width && p.height == height; },
            shown);
    EXPECT_TRUE(sized) << "no picture of " << width << " x " << height;
    return sized;
}

bool DemoOnDisplayTest::ShowPanel() {
    RgbaImage shown;
    return demo.SendKeys(window, "Tab") && demo.WaitForPicture(window, PanelAtItsPlace, shown);
}

bool PanelAtItsPlace(const RgbaImage& shown) {
    const int left = static_cast<int>(DesktopPanel::kLeft);
    const int top = static_cast<int>(DesktopPanel::kTop);
    const int right = left + static_cast<int>(DesktopPanel::kWidth);
    const int columnEnd = top + 300;  // from under the title bar down past the first group
    // Keeps every pixel read below inside the picture, which may still be small while the window
    // is being set up.
    if (shown.width < right + 1 || shown.height < columnEnd) {
        return false;
    }
    const auto sum = [&](int x, int y) {  // from the top left; the rows are stored bottom up
        // In a picture 600 high, y = 0 reads stored row 599. The size_t comes before the
        // multiplication so that the index is not computed in int.
        const std::uint8_t* p = &shown.rgba[4 * (size_t(shown.height - 1 - y) * shown.width + x)];
        return p[0] + p[1] + p[2];
    };
    // Limits for the sum of three channels, an average of 10 and 30. A sum between them, such as
    // 60, passes neither test.
    const int dark = 30, lit = 90;
    // Four pixels at either end are left out, so the corners are not judged.
    for (int x = left + 4; x < right - 4; ++x) {  // the border, lit over any title bar
        if (sum(x, top - 1) > dark || sum(x, top) < lit) {
            return false;
        }
    }
    for (int y = top + 4; y < columnEnd; ++y) {
        if (sum(left - 1, y) > dark || sum(left, y) < lit) {
            return false;
        }
    }
    return true;
}

RgbaImage DemoOnDisplayTest::ExpectDefaultView(const std::string& name) {
    RgbaImage shown, reference, clockMask;
    EXPECT_TRUE(ReadPng(ReferencePath("default-view"), reference));
    EXPECT_TRUE(ReadPng(ReferencePath("default-view-clock-mask"), clockMask));
    // The result is not needed: the expectation below judges the last picture taken and reports
    // the mismatch if the time ran out.
    demo.WaitForPicture(
        window,
        [&](const RgbaImage& picture) {
            return ComparePictures(picture, reference, sceneTolerance, &clockMask)
                .Within(sceneTolerance);
        },
        shown);
    EXPECT_TRUE(PictureMatches(shown, reference, sceneTolerance, name, &clockMask));
    return shown;
}
