// The real demo as a child process with its output on pipes.
#include "PipedDemo.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock keeps a time-out unaffected by changes to the system time. The cast is needed
// because fractional seconds do not convert implicitly to the clock's integer ticks.
Clock::time_point Deadline(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Resetting to -1 makes a second call harmless and marks the pipe as closed for ReadAvailable.
void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// In the child: the sanitizer build's leak checking, as the header explains.
void PrepareLeakChecking() {
#ifdef PHONG_LSAN_PRELOAD
    setenv("LD_PRELOAD", PHONG_LSAN_PRELOAD, 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Appended after a colon, so options already set are kept: "a=1" becomes "a=1:detect_leaks=1".
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=1").c_str(), 1);
    setenv("LSAN_OPTIONS",
           "suppressions=" PHONG_TEST_DATA_DIR "/lsan-mesa.supp:print_suppressions=0", 1);
#endif
}

// Returns the command's standard output without trailing newlines. A command that cannot be
// started gives "", the same as one that prints nothing, which FindWindow takes as no window yet.
std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    while (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
}

}  // namespace

// IsRunning reaps a child that has already ended and clears pid_, so the signal goes only to a
// child not yet reaped. The waitpid after it leaves no zombie.
PipedDemo::~PipedDemo() {
    if (IsRunning()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    CloseFd(outFd_);
    CloseFd(errFd_);
}

bool PipedDemo::Start(const std::string& runDir, const std::vector<std::string>& environment,
                      bool mergeErrors) {
    // The -1 entries let the child's closing loop skip the second pipe when errors are merged.
    int outPipe[2], errPipe[2] = {-1, -1};
    if (pipe(outPipe) != 0 || (!mergeErrors && pipe(errPipe) != 0)) {
        return false;
    }
    pid_ = fork();
    if (pid_ < 0) {
        return false;
    }
    if (pid_ == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(mergeErrors ? outPipe[1] : errPipe[1], STDERR_FILENO);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        for (const std::string& entry : environment) {
            putenv(const_cast<char*>(entry.c_str()));  // the child's own copy, kept until exec
        }
        // Done after the caller's entries, so an ASAN_OPTIONS among them is extended, not lost.
        PrepareLeakChecking();
        if (chdir(runDir.c_str()) != 0) {
            // _exit skips the exit handlers and stdio buffers copied from the test process.
            // WaitForExit reports 126 for a failed chdir and 127 for a failed exec.
            _exit(126);
        }
        execl(PHONG_DEMO_EXE, PHONG_DEMO_EXE, static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its write ends: while one is open, the pipe never reaches end of file
    // and WaitForExit would run into its time-out.
    close(outPipe[1]);
    outFd_ = outPipe[0];
    if (!mergeErrors) {
        close(errPipe[1]);
        errFd_ = errPipe[0];
    }
    return true;
}

bool PipedDemo::ReadAvailable(int timeoutMs) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0) {
        return false;
    }
    // poll ignores a negative descriptor, so one closed pipe needs no special case. A time-out
    // still returns true, because the pipes are open.
    if (poll(fds, 2, timeoutMs) <= 0) {
        return true;
    }
    std::string* sinks[2] = {&out_, &err_};
    int* owners[2] = {&outFd_, &errFd_};
    for (int i = 0; i < 2; ++i) {
        // Any event counts, not just POLLIN: a hang-up must also lead to read, which returns what
        // is left and then 0.
        if (fds[i].fd < 0 || fds[i].revents == 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, static_cast<size_t>(n));
        } else {
            CloseFd(*owners[i]);  // end of file: the process closed its end
        }
    }
    return true;
}

bool PipedDemo::WaitForOutput(const std::string& text, double timeoutSeconds) {
    const auto deadline = Deadline(timeoutSeconds);
    // The search covers everything read since the start, so text that arrived during an earlier
    // call is found at once.
    while (out_.find(text) == std::string::npos) {
        if (Clock::now() >= deadline || !ReadAvailable(50)) {
            return false;
        }
    }
    return true;
}

std::string PipedDemo::FindWindow(double timeoutSeconds) {
    const auto deadline = Deadline(timeoutSeconds);
    while (Clock::now() < deadline && IsRunning()) {
        const std::string found =
            RunCommand("xdotool search --pid " + std::to_string(pid_) +
                       " --onlyvisible --name '^Phong Demo$' 2>/dev/null | head -n 1");
        if (!found.empty()) {
            return found;
        }
        // A child that fills a pipe blocks in its write and might never show its window.
        ReadAvailable(100);  // keep the pipes drained meanwhile
    }
    return "";
}

bool PipedDemo::PressEscape(const std::string& window) {
    return std::system(
               ("xdotool windowfocus --sync " + window + " key Escape 2>/dev/null").c_str()) == 0;
}

int PipedDemo::WaitForExit(double timeoutSeconds) {
    const auto deadline = Deadline(timeoutSeconds);
    for (;;) {
        const bool pipesOpen = ReadAvailable(50);
        // Both conditions are needed: closed pipes mean the output is complete, and IsRunning
        // stores the exit code when it reaps the process.
        if (!pipesOpen && !IsRunning()) {
            return exitCode_;
        }
        if (Clock::now() >= deadline) {
            // The guard matters: kill with a pid of -1 would signal every process the user may
            // signal.
            if (pid_ > 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                pid_ = -1;
            }
            exitCode_ = -1;
            return exitCode_;
        }
        if (!pipesOpen) {
            // With both pipes closed ReadAvailable returns at once, so without this pause the loop
            // would spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

// Not a plain query: the first call after the child ends reaps it, stores its exit code and clears
// pid_. Later calls return false and leave the code alone.
bool PipedDemo::IsRunning() {
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) {
        return true;
    }
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return false;
}

const char* DemoRunDirectory() {
    const char* dir = std::getenv("PHONG_RUN_DIR");
    return dir != nullptr ? dir : ".";
}

void PipedDemoTest::SetUp() {
    // DISPLAY may name a server that does not answer, so xdpyinfo has to connect as well.
    if (std::getenv("DISPLAY") != nullptr && std::system("xdpyinfo >/dev/null 2>&1") == 0) {
        return;
    }
    if (std::getenv("CI") != nullptr) {
        FAIL() << "a display is required under CI";
    }
    GTEST_SKIP() << "no display";
}
