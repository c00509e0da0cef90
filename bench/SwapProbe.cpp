// SwapProbe: a preloaded library (LD_PRELOAD) that watches a GLFW program from outside:
// both the demo and the minimal window call glfwSwapBuffers and glfwWaitEventsTimeout from
// the shared GLFW library, so definitions here take their place and pass each call on.
// Nothing in the programs changes.
//
// It writes to the file named by PHONG_PROBE_OUT, one "key value" per line:
//   first_swap_ms  from PHONG_PROBE_T0 (CLOCK_REALTIME in ns, taken by the launcher just
//                  before the program starts) to the return of the first swap; written at
//                  once, so the launcher can wait for it
// and at exit:
//   frames         swaps that returned within PHONG_PROBE_WINDOW_S seconds after the first
//   window_s       that window
//   frame_work_ms  mean time from the return of the event wait to the return of the swap
//                  (the frame's drawing plus the swap), over the frames after the first
//   peak_rss_kb    VmHWM from /proc/self/status
//   frame_wait_ms  mean time spent in glfwWaitEventsTimeout, over the same frames
//   wait_timeout_ms  the timeout of the program's last glfwWaitEventsTimeout
// and, at once, for each key pressed (a press or repeat that reached the program's key
// callback) and each mouse button pressed (one that reached the program's mouse button
// callback: the parameter panel's, which places the probe on a click):
//   key_swap_ns    CLOCK_REALTIME in ns at the return of the first swap after the callback:
//                  the first picture drawn after the key or click, which a launcher that noted
//                  when it sent it turns into its latency
// With PHONG_PROBE_SWAPS set, the file it names holds the number of swaps so far, rewritten
// after each one (one pwrite), so that a launcher can wait for frames instead of a time.
// With PHONG_PROBE_FRAMES set, the file it names gets one line per swap from the first on:
// CLOCK_REALTIME in ns at the swap's return, so that the wait between any two pictures can be
// read, the very first ones included.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

struct GLFWwindow;
using KeyCallback = void (*)(GLFWwindow*, int, int, int, int);
using MouseButtonCallback = void (*)(GLFWwindow*, int, int, int);

namespace {

double NowNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

double firstSwapNs = 0;  // 0 until the first swap returned
double windowNs = 10e9;
long framesInWindow = 0;
double waitReturnNs = 0;  // 0 until the first event wait returned
double waitTimeoutS = 0;  // the last event wait's timeout
double waitNs = 0;        // in the event waits after the first swap
long waits = 0;
double workNs = 0;
long workFrames = 0;
bool keySeen = false;  // a key or a mouse button press reached the program since the last swap
long swaps = 0;

// Rewrites the swap count in PHONG_PROBE_SWAPS's file, when it is named.
void CountSwap() {
    static const int fd = [] {
        const char* path = std::getenv("PHONG_PROBE_SWAPS");
        return path != nullptr ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }();
    ++swaps;
    if (fd >= 0) {
        char text[32];
        const int n = std::snprintf(text, sizeof text, "%20ld\n", swaps);  // fixed width
        if (pwrite(fd, text, static_cast<size_t>(n), 0) != n) {
            return;  // a count not written only makes the launcher wait longer
        }
    }
}
// Appends the swap's time to PHONG_PROBE_FRAMES's file, when it is named.
void LogSwap(double now) {
    static std::FILE* const out = [] {
        const char* path = std::getenv("PHONG_PROBE_FRAMES");
        return path != nullptr ? std::fopen(path, "w") : nullptr;
    }();
    if (out != nullptr) {
        std::fprintf(out, "%.0f\n", now);
        std::fflush(out);  // read while the program runs
    }
}
KeyCallback programKeyCallback = nullptr;
MouseButtonCallback programMouseButtonCallback = nullptr;

void WriteLine(const char* key, double value, const char* mode) {
    const char* path = std::getenv("PHONG_PROBE_OUT");
    if (path == nullptr) {
        return;
    }
    std::FILE* out = std::fopen(path, mode);
    if (out != nullptr) {
        std::fprintf(out, "%s %.3f\n", key, value);
        std::fclose(out);
    }
}

long PeakRssKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kb = std::strtol(line + 6, nullptr, 10);
        }
    }
    std::fclose(status);
    return kb;
}

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void Report() {
    if (firstSwapNs == 0) {
        return;
    }
    WriteLine("frames", static_cast<double>(framesInWindow), "a");
    WriteLine("window_s", windowNs / 1e9, "a");
    WriteLine("frame_work_ms", workFrames > 0 ? workNs / workFrames / 1e6 : 0.0, "a");
    WriteLine("peak_rss_kb", static_cast<double>(PeakRssKb()), "a");
    WriteLine("frame_wait_ms", waits > 0 ? waitNs / waits / 1e6 : 0.0, "a");
    WriteLine("wait_timeout_ms", waitTimeoutS * 1e3, "a");
}

}  // namespace

extern "C" void glfwSwapBuffers(GLFWwindow* window) {
    static const auto real = Next<void (*)(GLFWwindow*)>("glfwSwapBuffers");
    real(window);
    const double now = NowNs();
    CountSwap();
    LogSwap(now);
    if (firstSwapNs == 0) {
        firstSwapNs = now;
        if (const char* w = std::getenv("PHONG_PROBE_WINDOW_S")) {
            windowNs = std::atof(w) * 1e9;
        }
        const char* t0 = std::getenv("PHONG_PROBE_T0");
        WriteLine("first_swap_ms", t0 != nullptr ? (now - std::atof(t0)) / 1e6 : -1.0, "w");
        return;
    }
    if (keySeen) {
        keySeen = false;
        WriteLine("key_swap_ns", now, "a");
    }
    if (now - firstSwapNs <= windowNs) {
        ++framesInWindow;
    }
    if (waitReturnNs != 0) {
        workNs += now - waitReturnNs;
        ++workFrames;
    }
}

// Every key callback the program installs is called through this one.
void OnKeyThroughProbe(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (programKeyCallback != nullptr) {
        programKeyCallback(window, key, scancode, action, mods);
    }
    keySeen = keySeen || action != 0;  // GLFW_RELEASE is 0
}

extern "C" KeyCallback glfwSetKeyCallback(GLFWwindow* window, KeyCallback callback) {
    static const auto real = Next<KeyCallback (*)(GLFWwindow*, KeyCallback)>("glfwSetKeyCallback");
    const KeyCallback before = programKeyCallback;
    programKeyCallback = callback;
    real(window, callback != nullptr ? OnKeyThroughProbe : nullptr);
    return before;
}

// Likewise every mouse button callback; a press counts, as the panel acts on the press.
void OnMouseButtonThroughProbe(GLFWwindow* window, int button, int action, int mods) {
    if (programMouseButtonCallback != nullptr) {
        programMouseButtonCallback(window, button, action, mods);
    }
    keySeen = keySeen || action != 0;
}

extern "C" MouseButtonCallback glfwSetMouseButtonCallback(GLFWwindow* window,
                                                          MouseButtonCallback callback) {
    static const auto real = Next<MouseButtonCallback (*)(GLFWwindow*, MouseButtonCallback)>(
        "glfwSetMouseButtonCallback");
    const MouseButtonCallback before = programMouseButtonCallback;
    programMouseButtonCallback = callback;
    real(window, callback != nullptr ? OnMouseButtonThroughProbe : nullptr);
    return before;
}

extern "C" void glfwWaitEventsTimeout(double timeout) {
    static const auto real = Next<void (*)(double)>("glfwWaitEventsTimeout");
    const double start = NowNs();
    real(timeout);
    waitReturnNs = NowNs();
    waitTimeoutS = timeout;
    if (firstSwapNs != 0) {
        waitNs += waitReturnNs - start;
        ++waits;
    }
}
