// The shared OpenGL context of a test binary.
#include "support/GlTestContext.h"

#include <cstdlib>

namespace {

GLFWwindow* window = nullptr;
bool tried = false;
std::string failure;

void RecordGlfwError(int, const char* description) {
    if (!failure.empty()) {
        failure += "; ";
    }
    failure += description;
}

}  // namespace

bool GlTestContext::Acquire() {
    if (tried) {
        return window != nullptr;
    }
    tried = true;
    glfwSetErrorCallback(RecordGlfwError);
    if (!glfwInit()) {
        failure = "glfwInit failed: " + failure;
        return false;
    }
    // Hidden, but otherwise the context the demo gets: no version hints.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window = glfwCreateWindow(800, 600, "Phong Demo tests", nullptr, nullptr);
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
    DrainErrors();            // glewInit may leave GL_INVALID_ENUM behind on some drivers
    if (!GLEW_VERSION_3_1) {  // uniform buffers, vertex arrays, buffer mapping, mipmaps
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

const std::string& GlTestContext::FailureReason() {
    return failure;
}

GLFWwindow* GlTestContext::Window() {
    return window;
}

void GlTestContext::DrainErrors() {
    if (window == nullptr) {
        return;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GlTest::SetUp() {
    if (!GlTestContext::Acquire()) {
        if (std::getenv("CI") != nullptr) {
            FAIL() << "OpenGL context required under CI: " << GlTestContext::FailureReason();
        }
        // The binary's closing report (TestMain.cpp) says what the tests need.
        GTEST_SKIP() << "no OpenGL context: " << GlTestContext::FailureReason();
    }
    GlTestContext::DrainErrors();
}

void GlTest::TearDown() {
    GlTestContext::DrainErrors();
}
