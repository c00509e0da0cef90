// The shared OpenGL context of the benchmarks.
#include "bench/BenchGlContext.h"

#include <cstdio>

namespace {

// Outside Acquire, non-null only if the window, its context and GLEW all succeeded.
GLFWwindow* window = nullptr;
// Set before the attempt, so a failure is final: later calls repeat the first outcome without
// trying again.
bool tried = false;

void PrintGlfwError(int, const char* description) {
    std::fprintf(stderr, "BenchGlContext: %s\n", description);
}

}  // namespace

bool BenchGlContext::Acquire() {
    if (tried) {
        return window != nullptr;
    }
    tried = true;
    glfwSetErrorCallback(PrintGlfwError);
    if (!glfwInit()) {
        return false;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window = glfwCreateWindow(800, 600, "Phong Demo benchmarks", nullptr, nullptr);
    // GLFW keeps hints between windows, so the invisible hint is cleared even when creation
    // failed.
    glfwDefaultWindowHints();
    if (window == nullptr) {
        return false;
    }
    glfwMakeContextCurrent(window);
    if (glewInit() != GLEW_OK) {
        glfwDestroyWindow(window);
        // Null again, so later calls report the failure.
        window = nullptr;
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {  // glewInit may leave an error behind
    }
    return true;
}

GLFWwindow* BenchGlContext::Window() {
    return window;
}
