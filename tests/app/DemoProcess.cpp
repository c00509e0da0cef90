// The real demo as a child process, driven through the X server.
#include "DemoProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) {
        output.pop_back();
    }
    return output;
}

DemoProcess::~DemoProcess() {
    if (IsRunning()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool DemoProcess::Start(const std::string& runDir, bool withDisplay) {
    static int serial = 0;
    const std::string stem = "demo" + std::to_string(getpid()) + "_" + std::to_string(serial++);
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) {
        return false;
    }
    outPath_ = std::string(cwd) + "/" + stem + ".out";
    errPath_ = std::string(cwd) + "/" + stem + ".err";

    pid_ = fork();
    if (pid_ < 0) {
        return false;
    }
    if (pid_ == 0) {
        if (!withDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        // In the sanitizer build: the OpenGL driver is unloaded when the window library
        // terminates, before LeakSanitizer looks at the heap, so the driver's own one-time
        // allocations show up as leaks of an unknown module that no suppression can name.
        // Memory errors stay fatal; leaks of the program's code are caught by the
        // in-process tests, where the driver stays loaded.
        std::string asanOptions = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        setenv("ASAN_OPTIONS", (asanOptions + ":detect_leaks=0").c_str(), 1);
        if (chdir(runDir.c_str()) != 0 || !freopen(outPath_.c_str(), "w", stdout) ||
            !freopen(errPath_.c_str(), "w", stderr)) {
            _exit(126);
        }
        execl(PHONG_DEMO_EXE, PHONG_DEMO_EXE, static_cast<char*>(nullptr));
        _exit(127);
    }
    return true;
}

std::string DemoProcess::FindWindow(double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline && IsRunning()) {
        const std::string found =
            RunCommand("xdotool search --pid " + std::to_string(pid_) +
                       " --onlyvisible --name '^Phong Demo$' 2>/dev/null | head -n 1");
        if (!found.empty()) {
            return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

bool DemoProcess::SendKeys(const std::string& window, const std::string& keys, int delayMs) {
    // No window manager runs under Xvfb: focus the window directly, then type through XTEST,
    // which delivers real key events (synthetic XSendEvent events are ignored by GLFW).
    const std::string command = "xdotool windowfocus --sync " + window + " key --delay " +
                                std::to_string(delayMs) + " " + keys + " 2>/dev/null";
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
    return at == std::string::npos ? "" : report.substr(at + 10);
}

bool DemoProcess::Reap() {
    if (pid_ <= 0) {
        return true;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) {
        return false;
    }
    pid_ = -1;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

int DemoProcess::WaitForExit(double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!Reap()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            exitCode_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return exitCode_;
}

bool DemoProcess::IsRunning() {
    return !Reap();
}

std::string DemoProcess::Stdout() const {
    return ReadFile(outPath_);
}

std::string DemoProcess::Stderr() const {
    return ReadFile(errPath_);
}
