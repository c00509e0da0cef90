// The real demo on other OpenGL versions than the driver's default, forced with Mesa's
// version overrides (the shader cache off, so that every shader is really compiled).
#include <gtest/gtest.h>

#include <string>

#include "support/DemoProcess.h"

namespace {

using DemoGlVersion = DemoOnDisplayTest;

}  // namespace

TEST_F(DemoGlVersion, RunsOnOpenGl31WithNothingOnStandardErrorAndNoOpenGlError) {
    DemoStart start;
    start.environment = {"MESA_GL_VERSION_OVERRIDE=3.1", "MESA_GLSL_VERSION_OVERRIDE=140",
                         "MESA_SHADER_CACHE_DISABLE=true"};
    ASSERT_TRUE(demo.Start(start));
    ASSERT_TRUE(demo.WaitForOutput("Press ESCAPE to exit.\n")) << demo.Out() << demo.Err();
    EXPECT_NE(demo.Out().find("\nOpenGL version supported 3.1 "), std::string::npos) << demo.Out();
    EXPECT_NE(demo.Out().find("\nSupported GLSL version is 1.40.\n"), std::string::npos);
    window = demo.FindWindow();
    ASSERT_NE(window, "") << demo.Err();
    RgbaImage shown;
    EXPECT_TRUE(demo.WaitForPicture(window, SceneDrawn, shown)) << "lit: " << ShareLit(shown);
    ASSERT_TRUE(demo.SendKeys(window, "Escape")) << "running: " << demo.IsRunning() << "\n"
                                                 << demo.Err();
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Out().find("OpenGL ERROR"), std::string::npos) << demo.Out();
    EXPECT_EQ(demo.Err(), "");
}

// Mesa's override caps the core profile at 3.0 as well, so the core window cannot be made
// here: the demo goes on with its first window, whose 3.0 context draws the scene all the same.
TEST_F(DemoGlVersion, WithNoCoreContextInPlaceOfAnOlderDefaultItGoesOnWithTheDefaultOne) {
    DemoStart start;
    start.environment = {"MESA_GL_VERSION_OVERRIDE=3.0"};
    ASSERT_TRUE(StartDemo(start)) << demo.Out() << demo.Err();
    ExpectDefaultView("default-context-3.0");
    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_NE(demo.Out().find("\nOpenGL version supported 3.0 "), std::string::npos) << demo.Out();
    EXPECT_EQ(demo.Out().find("OpenGL ERROR"), std::string::npos) << demo.Out();

    // The demo's two lines, each on a line of its own, with at most the window library's
    // description of the failure between them.
    const std::string err = demo.Err();
    const std::string tried =
        "PhongDemo: the default OpenGL context is 3.0, older than the 3.1 the shaders need; "
        "making an OpenGL 3.3 core profile context instead.\n";
    const std::string kept =
        "PhongDemo: no OpenGL 3.3 core profile context could be made; going on with the "
        "default 3.0 context.\n";
    ASSERT_EQ(err.rfind(tried, 0), 0u) << err;
    ASSERT_GE(err.size(), tried.size() + kept.size()) << err;
    EXPECT_EQ(err.substr(err.size() - kept.size()), kept) << err;
    const std::string between = err.substr(tried.size(), err.size() - tried.size() - kept.size());
    EXPECT_TRUE(between.empty() ||
                (between.back() == '\n' && between.find('\n') == between.size() - 1))
        << err;
}
