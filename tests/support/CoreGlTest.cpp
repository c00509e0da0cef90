// The fixture of the tests on a core context.
#include "support/CoreGlTest.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "desktop/GlContextChoice.h"
#include "app/PhongDemo.h"
#include "support/DemoFiles.h"

namespace {

// Kept for the whole process, since the window is tried only once and later tests must still be
// able to report why it failed.
std::string glfwErrors;  // the window library's descriptions, for the failure message

void RecordGlfwError(int, const char* description) {
    glfwErrors += description;
    glfwErrors += "; ";
}

// The process's one core window, made on first use; null when it cannot be made.
GLFWwindow* CoreWindow() {
    // The static runs this once, and a null result is kept too: after a failure no later test
    // tries again.
    static GLFWwindow* const window = [] {
        glfwSetErrorCallback(RecordGlfwError);
        if (!glfwInit()) {
            return static_cast<GLFWwindow*>(nullptr);
        }
        // Hints go after glfwInit, which resets them, and before the window they are to shape.
        HintCoreGlContext();
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* made =
            glfwCreateWindow(800, 600, "Phong Demo core profile test", nullptr, nullptr);
        if (made != nullptr) {
            glfwMakeContextCurrent(made);
            // GLEW loads its functions from the current context, so the window is made current
            // first.
            if (glewInit() != GLEW_OK) {
                glfwErrors += "GLEW could not be loaded; ";
                made = nullptr;
            }
        }
        return made;
    }();
    return window;
}

}  // namespace

void CoreGlTest::SetUp() {
    window = CoreWindow();
    if (window == nullptr) {
        // Any value of CI, even an empty one, turns the skip into a failure. Both macros return
        // from SetUp, and the test body does not run.
        if (std::getenv("CI") != nullptr) {
            FAIL() << "a core OpenGL context is required under CI: " << glfwErrors;
        }
        GTEST_SKIP() << "no core OpenGL context: " << glfwErrors;
    }
    // Made current for each test, as another context may have been made current since.
    glfwMakeContextCurrent(window);
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    ASSERT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0) << "the context made is not a core one";
}

// The working directory belongs to the whole process, so it is saved first and put back after the
// demo is prepared.
CapturedOutput CoreGlTest::PrepareDemoInRunDirectory() {
    char here[4096];
    const std::string runDir = DemoRunDirectory();
    if (getcwd(here, sizeof here) == nullptr || chdir(runDir.c_str()) != 0) {
        ADD_FAILURE() << "cannot work in the run directory " << runDir;
        return {};
    }
    const CapturedOutput setup = CaptureOutput([this] { PrepareDemo(window); });
    EXPECT_EQ(chdir(here), 0);
    return setup;
}
