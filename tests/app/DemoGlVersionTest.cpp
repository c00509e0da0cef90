// The real demo on other OpenGL versions than the driver's default, forced with Mesa's
// version overrides (the shader cache off, so that every shader is really compiled).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "PipedDemo.h"

namespace {

using DemoGlVersion = PipedDemoTest;

}  // namespace

TEST_F(DemoGlVersion, RunsOnOpenGl31WithNothingOnStandardErrorAndNoOpenGlError) {
    PipedDemo demo;
    ASSERT_TRUE(demo.Start(DemoRunDirectory(),
                           {"MESA_GL_VERSION_OVERRIDE=3.1", "MESA_GLSL_VERSION_OVERRIDE=140",
                            "MESA_SHADER_CACHE_DISABLE=true"}));
    ASSERT_TRUE(demo.WaitForOutput("Press ESCAPE to exit.\n")) << demo.Out() << demo.Err();
    EXPECT_NE(demo.Out().find("\nOpenGL version supported 3.1 "), std::string::npos) << demo.Out();
    EXPECT_NE(demo.Out().find("\nSupported GLSL version is 1.40.\n"), std::string::npos);
    const std::string window = demo.FindWindow();
    ASSERT_NE(window, "") << demo.Err();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // frames, with any error
    ASSERT_TRUE(demo.PressEscape(window)) << "running: " << demo.IsRunning() << "\n" << demo.Err();
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Out().find("OpenGL ERROR"), std::string::npos) << demo.Out();
    EXPECT_EQ(demo.Err(), "");
}

TEST_F(DemoGlVersion, DefaultContextOlderThan31IsReplacedByACoreOne) {
    PipedDemo demo;
    ASSERT_TRUE(demo.Start(DemoRunDirectory(), {"MESA_GL_VERSION_OVERRIDE=3.0"}));
    // Mesa's override caps the core profile at 3.0 as well, so the second window cannot be
    // made either here, and the program ends as for any window failure.
    EXPECT_EQ(demo.WaitForExit(), 255);
    EXPECT_EQ(demo.Err().rfind("PhongDemo: the default OpenGL context is 3.0, older than the 3.1 "
                               "the shaders need; making an OpenGL 3.3 core profile context "
                               "instead.\n",
                               0),
              0u)
        << demo.Err();
    EXPECT_EQ(demo.Out(), "Failed to create GLFW window!\n");
}
