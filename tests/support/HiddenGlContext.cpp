// The shared hidden window and its OpenGL context.
#include "support/HiddenGlContext.h"

namespace {

// The first Acquire makes the process's one attempt at a window, a context and GLEW, and later
// calls only count themselves and repeat its outcome. After a failed attempt, window stays null
// and failure holds the reason. Callers therefore check Acquire before they call OpenGL.
GLFWwindow* window = nullptr;
bool tried = false;
long requests = 0;
std::string failure;

// GLFW calls this while one of its functions is failing, so the descriptions are already
// collected, joined by "; ", when Acquire puts its own prefix in front.
void RecordGlfwError(int, const char* description) {
    if (!failure.empty()) {
        failure += "; ";
    }
    failure += description;
}

}  // namespace

bool HiddenGlContext::Acquire() {
    ++requests;
    if (tried) {
        return window != nullptr;
    }
    tried = true;
    glfwSetErrorCallback(RecordGlfwError);
    if (!glfwInit()) {
        failure = "glfwInit failed: " + failure;
        return false;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window = glfwCreateWindow(800, 600, "Phong Demo, hidden", nullptr, nullptr);
    // GLFW's hints persist between windows; without this reset, a window created later would be
    // hidden too.
    glfwDefaultWindowHints();
    if (window == nullptr) {
        failure = "no OpenGL window could be created: " + failure;
        return false;
    }
    glfwMakeContextCurrent(window);
    if (glewInit() != GLEW_OK) {
        failure = "glewInit failed";
        glfwDestroyWindow(window);
        window = nullptr;
        return false;
    }
    DrainErrors();  // glewInit may leave GL_INVALID_ENUM behind on some drivers
    // GLEW fills in this flag during glewInit, so the version can't be tested earlier.
    if (!GLEW_VERSION_3_1) {
        const GLubyte* version = glGetString(GL_VERSION);
        failure = std::string("OpenGL 3.1 or later needed, the context offers ") +
                  (version != nullptr ? reinterpret_cast<const char*>(version) : "no version");
        glfwDestroyWindow(window);
        window = nullptr;
        return false;
    }
    failure.clear();
    return true;
}

const std::string& HiddenGlContext::FailureReason() {
    return failure;
}

GLFWwindow* HiddenGlContext::Window() {
    return window;
}

void HiddenGlContext::DrainErrors() {
    if (window == nullptr) {
        return;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
}

long HiddenGlContext::Requests() {
    return requests;
}
