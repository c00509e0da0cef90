// Runs the real demo executable under the test display and drives it with xdotool.
#pragma once

#include <sys/types.h>
#include <string>

class DemoProcess {
  public:
    DemoProcess() = default;
    ~DemoProcess();  // kills the process if it is still running
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;

    // Starts the demo in `runDir`; its standard output and error go to files in the current
    // directory. With `withDisplay` false, DISPLAY and WAYLAND_DISPLAY are removed first.
    bool Start(const std::string& runDir, bool withDisplay = true);

    // Waits for the "Phong Demo" window of this process; returns its X window id or "".
    std::string FindWindow(double timeoutSeconds = 20.0);
    // Gives the window the keyboard focus and types the xdotool key names (e.g. "Escape",
    // "shift+m", "Right"), `delayMs` apart.
    bool SendKeys(const std::string& window, const std::string& keys, int delayMs = 30);
    // Resizes the window through the X server.
    bool Resize(const std::string& window, int width, int height);
    // "WIDTHxHEIGHT" of the window as the X server reports it, or "".
    std::string Geometry(const std::string& window);

    // Waits for the process to end; its exit code (0..255), or -1 on a time-out (then it
    // is killed) or on a signal.
    int WaitForExit(double timeoutSeconds = 20.0);
    bool IsRunning();

    std::string Stdout() const;
    std::string Stderr() const;

  private:
    // Collects the exit status if the process has ended; true when it is no longer running.
    bool Reap();

    pid_t pid_ = -1;
    int exitCode_ = -1;
    std::string outPath_;
    std::string errPath_;
};

// Runs a shell command and returns what it printed on standard output (trailing newline cut).
std::string RunCommand(const std::string& command);
