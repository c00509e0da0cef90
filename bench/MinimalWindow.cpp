// The floor of any program like the demo: a GLFW window of the same size, its context,
// GLEW loaded, one clear and one buffer swap, then exit. scripts/bench.sh times it from
// start to that swap and takes its peak memory, beside the demo's.
//
//   MinimalWindow --loop SECONDS   then the demo's frame loop for SECONDS, each frame only a
//                                  clear: the floor of the demo's frame rate
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <cstring>

namespace {

// The demo's wait between frames (app/PhongDemo.cpp): events, or a 60th of a second.
constexpr double frameWaitS = 1.0 / 60.0;

}  // namespace

int main(int argc, char** argv) {
    const double loopS = argc == 3 && std::strcmp(argv[1], "--loop") == 0 ? std::atof(argv[2]) : 0;
    if (!glfwInit()) {
        return 1;
    }
    GLFWwindow* window = glfwCreateWindow(800, 600, "Minimal window", nullptr, nullptr);
    if (window == nullptr) {
        return 1;
    }
    glfwMakeContextCurrent(window);
    if (glewInit() != GLEW_OK) {
        return 1;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(window);
    const double loopStart = glfwGetTime();
    while (glfwGetTime() - loopStart < loopS && !glfwWindowShouldClose(window)) {
        glfwWaitEventsTimeout(frameWaitS);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
    }
    // No glfwTerminate: what is measured ends with the swap, and the process's end releases
    // everything. (glfwTerminate unloads the driver, whose one-time allocations would then
    // reach the leak checker of a sanitizer build with no library name to suppress them by.)
    return 0;
}
