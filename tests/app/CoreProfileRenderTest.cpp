// The default view drawn on a 3.3 core forward-compatible context, the kind the demo makes
// where the default context is too old (macOS): set up as the program sets itself up, and
// compared with the default-view reference, which is drawn on the default context. A core
// context has no default vertex array and none of the removed fixed-function calls, so any
// draw or call that relies on them shows up as an OpenGL error or a changed picture.
#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/DemoGlobals.h"
#include "app/GlContextChoice.h"
#include "app/PhongDemo.h"
#include "support/CaptureOutput.h"
#include "support/DemoFiles.h"
#include "support/OffscreenTarget.h"
#include "support/PictureCheck.h"
#include "support/PngFile.h"

namespace {

std::string glfwErrors;

void RecordGlfwError(int, const char* description) {
    glfwErrors += description;
    glfwErrors += "; ";
}

}  // namespace

TEST(CoreProfileRender, DefaultViewMatchesItsReference) {
    glfwSetErrorCallback(RecordGlfwError);
    GLFWwindow* window = nullptr;
    if (glfwInit()) {
        HintCoreGlContext();
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window = glfwCreateWindow(800, 600, "Phong Demo core profile test", nullptr, nullptr);
    }
    if (window == nullptr) {
        if (std::getenv("CI") != nullptr) {
            FAIL() << "a core OpenGL context is required under CI: " << glfwErrors;
        }
        GTEST_SKIP() << "no core OpenGL context: " << glfwErrors;
    }
    glfwMakeContextCurrent(window);
    ASSERT_EQ(glewInit(), static_cast<GLenum>(GLEW_OK));
    GLint major = 0, minor = 0, profile = 0, flags = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    EXPECT_GE(10 * major + minor, 33);
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    EXPECT_NE(flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT, 0);

    // The scene reads its files from the working directory, as the demo does.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const std::string runDir = DemoRunDirectory();
    const std::string missing = MissingRunFiles(runDir);
    ASSERT_TRUE(missing.empty()) << missing;
    ASSERT_EQ(chdir(runDir.c_str()), 0) << runDir;
    const CapturedOutput setup = CaptureOutput([&] { PrepareDemo(window); });
    ASSERT_EQ(chdir(here), 0);
    EXPECT_NE(setup.out.find("(Core Profile)"), std::string::npos) << setup.out;
    EXPECT_EQ(setup.out.find("OpenGL ERROR"), std::string::npos) << setup.out;
    EXPECT_EQ(setup.err, "");

    // The program's first frame, which is the default-view reference.
    OffscreenTarget target(800, 600);
    ASSERT_TRUE(target.IsComplete());
    const CapturedOutput drawing = CaptureOutput([] {
        RenderFrame();
        glFinish();
    });
    EXPECT_EQ(drawing.out, "") << "no OpenGL error while drawing";
    RgbaImage frame{800, 600, target.ReadRgba()};
    for (size_t i = 3; i < frame.rgba.size(); i += 4) {
        frame.rgba[i] = 255;  // the references are stored opaque
    }
    RgbaImage reference;
    const std::string referencePath = ReferencePath("default-view");
    ASSERT_TRUE(ReadPng(referencePath, reference)) << referencePath;
    EXPECT_TRUE(PictureMatches(frame, reference, sceneTolerance, "default-view-core"));
}
