// The parameter panel over the real scene on a 3.3 core forward-compatible context, the kind
// the demo makes where the default context is too old: a core context has no default vertex
// array and none of the removed calls, so the panel must do without them too.
#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "PanelOverFrame.h"
#include "app/GlContextChoice.h"
#include "app/PhongDemo.h"
#include "support/CaptureOutput.h"

namespace {

std::string glfwErrors;

void RecordGlfwError(int, const char* description) {
    glfwErrors += description;
    glfwErrors += "; ";
}

const char* RunDir() {
    const char* dir = std::getenv("PHONG_RUN_DIR");
    return dir != nullptr ? dir : PHONG_DEFAULT_RUN_DIR;
}

}  // namespace

TEST(DesktopPanelCore, ParameterPanelIsDrawnOnlyWhileTabbed) {
    glfwSetErrorCallback(RecordGlfwError);
    GLFWwindow* window = nullptr;
    if (glfwInit()) {
        HintCoreGlContext();
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window = glfwCreateWindow(800, 600, "Phong Demo core profile panel", nullptr, nullptr);
    }
    if (window == nullptr) {
        if (std::getenv("CI") != nullptr) {
            FAIL() << "a core OpenGL context is required under CI: " << glfwErrors;
        }
        GTEST_SKIP() << "no core OpenGL context: " << glfwErrors;
    }
    glfwMakeContextCurrent(window);
    ASSERT_EQ(glewInit(), static_cast<GLenum>(GLEW_OK));
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    ASSERT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);

    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(RunDir()), 0) << RunDir();
    const CapturedOutput setup = CaptureOutput([&] { PrepareDemo(window); });
    ASSERT_EQ(chdir(here), 0);
    ASSERT_EQ(setup.out.find("OpenGL ERROR"), std::string::npos) << setup.out;
    ASSERT_EQ(setup.err, "");

    ExpectPanelOnlyWhileTabbed(window, 800, 600, "panel-core.png");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glfwDestroyWindow(window);
    glfwTerminate();
}
