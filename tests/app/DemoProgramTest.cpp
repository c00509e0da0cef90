// The real demo executable, end to end under the test display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DemoProcess.h"

namespace {

const char* RunDir() {
    const char* dir = std::getenv("PHONG_RUN_DIR");
    return dir != nullptr ? dir : ".";
}

// The command list, exactly as the demo prints it after the four version lines.
const char* const commandList =
    "------------------------------\n"
    "Press 'r' or 'R' (Run) to toggle(off and on) running the animation.\n"
    "Press arrow keys to adjust the view direction.\n"
    "Press HOME or END to closer to and farther away from the scene.\n"
    "Press 'w' or 'W' (wireframe) to toggle whether wireframe or fill mode.\n"
    "Press 'M' (mesh) to increase the mesh resolution.\n"
    "Press 'm' (mesh) to decrease the mesh resolution.\n"
    "Press 'E' key (Emissive) to toggle rendering Emissive light.\n"
    "Press 'A' key (Ambient) to toggle rendering Ambient light.\n"
    "Press 'D' key (Diffuse) to toggle rendering Diffuse light.\n"
    "Press 'S' key (Specular) to toggle rendering Specular light.\n"
    "Press 'V' key (Viewer) to toggle using a local viewer.\n"
    "Press 'Q' key to toggle viewing all the objects besides the floor.\n"
    "Press ESCAPE to exit.\n";

// Fails the test unless a display can be opened; without CI it skips instead.
bool RequireDisplay() {
    if (std::getenv("DISPLAY") != nullptr && std::system("xdpyinfo >/dev/null 2>&1") == 0) {
        return true;
    }
    if (std::getenv("CI") != nullptr) {
        ADD_FAILURE() << "a display is required under CI";
    }
    return false;
}

}  // namespace

TEST(DemoProgram, PrintsTheBannerOpensItsWindowAndEndsWithEscape) {
    if (!RequireDisplay()) {
        GTEST_SKIP() << "no display";
    }
    DemoProcess demo;
    ASSERT_TRUE(demo.Start(RunDir()));
    const std::string window = demo.FindWindow();
    ASSERT_NE(window, "") << demo.Stderr();
    EXPECT_EQ(demo.Geometry(window), "800x600");
    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);

    const std::string out = demo.Stdout();
    const std::string versions =
        "Renderer: " + RunCommand("glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p'");
    EXPECT_EQ(out.rfind(versions + "\nOpenGL version supported ", 0), 0u) << out;
    EXPECT_NE(out.find("\nSupported GLSL version is "), std::string::npos) << out;
    EXPECT_NE(out.find(".\nUsing GLEW version 2."), std::string::npos) << out;
    const size_t listAt = out.find("------------------------------\n");
    ASSERT_NE(listAt, std::string::npos) << out;
    EXPECT_EQ(out.substr(listAt), commandList) << "nothing but the banner on standard output";
}

TEST(DemoProgram, WithoutADisplayReportsTheWindowFailureAndExitsWith255) {
    DemoProcess demo;
    ASSERT_TRUE(demo.Start(RunDir(), /*withDisplay=*/false));
    EXPECT_EQ(demo.WaitForExit(), 255);
    EXPECT_EQ(demo.Stdout(), "Failed to create GLFW window!\n");
    EXPECT_NE(demo.Stderr(), "") << "the window library's own description goes to stderr";
}
