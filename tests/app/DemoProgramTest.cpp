// The real demo executable, end to end under the test display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/DemoFiles.h"
#include "support/DemoProcess.h"
#include "support/PngFile.h"

namespace {

// The command list, exactly as the demo prints it after the four version lines, and the line
// that names the keys the desktop adds.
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
    "Press ESCAPE to exit.\n"
    "Press TAB to show or hide the parameter panel, 'G' for the next shading model, "
    "'P' for the probe, F5 to rebuild the shaders from the GLSL files, "
    "'X' to split the view between two shading models, '[' and ']' to move the divider.\n";

// Whether `picture` is a frame that the demo drew at `width` x `height`, and not what the window
// showed before its first frame at that size: the old frame's corner, or the screen behind it.
// The scene stands in the middle of a black background, so a drawn frame has black corners and
// its lit pixels centred across; at 1 x 1 the one pixel is the middle of the scene, which is lit.
bool FrameOfSize(const RgbaImage& picture, int width, int height) {
    if (picture.width != width || picture.height != height) {
        return false;
    }
    const auto lit = [&](int x, int y) {
        const std::uint8_t* p = &picture.rgba[4 * (size_t(y) * width + x)];
        return p[0] + p[1] + p[2] > 30;
    };
    if (width * height == 1) {
        return lit(0, 0);
    }
    if (lit(0, 0) || lit(width - 1, 0) || lit(0, height - 1) || lit(width - 1, height - 1) ||
        !SceneDrawn(picture)) {
        return false;
    }
    int left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (lit(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return std::abs((left + right) - (width - 1)) <= width / 20;  // centred within 2.5 %
}

// Whether `out` holds ".\nUsing GLEW version 2.N.N.\n" and then the 30 dashes.
bool LoaderLineBeforeDashes(const std::string& out) {
    const std::string before = ".\nUsing GLEW version ";
    const size_t at = out.find(before);
    if (at == std::string::npos) {
        return false;
    }
    const size_t start = at + before.size();
    const size_t end = out.find('\n', start);
    if (end == std::string::npos) {
        return false;
    }
    const std::string version = out.substr(start, end - start);  // "2.2.0."
    int major = 0, minor = 0, patch = 0, used = 0;
    if (std::sscanf(version.c_str(), "%d.%d.%d.%n", &major, &minor, &patch, &used) != 3 ||
        major != 2 || used != static_cast<int>(version.size()) || !std::isdigit(version[2])) {
        return false;
    }
    return out.compare(end + 1, 31, std::string(30, '-') + "\n") == 0;
}

}  // namespace

// Tests of the running program: each starts the demo and waits for its window.
using DemoProgramOnDisplay = DemoOnDisplayTest;

TEST_F(DemoProgramOnDisplay, PrintsTheBannerOpensItsWindowAndEndsWithEscape) {
    ASSERT_TRUE(StartDemo()) << demo.Err();
    EXPECT_EQ(demo.Geometry(window), "800x600");
    const RgbaImage shown = ExpectDefaultView("window");
    if (const char* screenshot = std::getenv("PHONG_SCREENSHOT")) {  // the README's picture
        EXPECT_TRUE(WritePng(screenshot, shown));
    }
    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);

    const std::string out = demo.Out();
    const std::string versions =
        "Renderer: " +
        RunCommand("glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p'");
    EXPECT_EQ(out.rfind(versions + "\nOpenGL version supported ", 0), 0u) << out;
    EXPECT_NE(out.find("\nSupported GLSL version is "), std::string::npos) << out;
    // The loader line, whole, between the GLSL line (ending in a full stop) and the dashes.
    EXPECT_TRUE(LoaderLineBeforeDashes(out)) << out;
    const size_t listAt = out.find("------------------------------\n");
    ASSERT_NE(listAt, std::string::npos) << out;
    EXPECT_EQ(out.substr(listAt), commandList) << "nothing but the banner on standard output";
}

// Started with a standard descriptor closed (`PhongDemo >&-`), the demo must not let the X
// connection, the next file it opens, take that number and receive what it prints there: the
// banner on standard output, or on standard error the message about a missing texture.
TEST_F(DemoProgramOnDisplay, StartedWithoutAStandardStreamItDrawsAndEndsWithEscape) {
    const std::string withoutATexture = CopyOfRunDirectory("run-without-marble");
    std::filesystem::remove(withoutATexture + "/marble-background.bmp");
    const struct {
        const char* closed;
        int stream;
        std::string runDir;
    } cases[] = {
        {"standard output", 1, ""},
        {"standard error", 2, withoutATexture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("closed: ") + c.closed);
        DemoProcess demo;
        DemoStart start;
        start.runDir = c.runDir;
        start.closedStreams = {c.stream};
        ASSERT_TRUE(demo.Start(start));
        const std::string window = demo.FindWindow();
        ASSERT_NE(window, "");
        RgbaImage shown;
        EXPECT_TRUE(demo.WaitForPicture(window, SceneDrawn, shown)) << ShareLit(shown);
        ASSERT_TRUE(demo.SendKeys(window, "Escape"));
        EXPECT_EQ(demo.WaitForExit(), 0);
    }
}

TEST(DemoProgram, WithoutADisplayReportsTheWindowFailureAndExitsWith255) {
    DemoProcess demo;
    DemoStart start;
    start.withDisplay = false;
    ASSERT_TRUE(demo.Start(start));
    EXPECT_EQ(demo.WaitForExit(), 255);
    EXPECT_EQ(demo.Out(), "Failed to create GLFW window!\n");
    EXPECT_NE(demo.Err(), "") << "the window library's own description goes to stderr";
}

TEST_F(DemoProgramOnDisplay, RunsEveryCommandAndResizeWithoutAnOpenGlError) {
    ASSERT_TRUE(StartDemo()) << demo.Err();
    // Every key of the table, some with Shift, a few held down (repeats), then resizes.
    ASSERT_TRUE(demo.SendKeys(window,
                              "1 2 3 4 1 2 3 4 r r w w c c shift+m shift+m m m m m m shift+f f "
                              "e e a a d d s s v v q q Right Left Up Down Home End "
                              "space 0 5 9 b z shift+z Page_Up"));
    EXPECT_EQ(std::system("xdotool keydown Right; sleep 0.5; xdotool keyup Right"), 0);
    for (const auto& [w, h] : {std::pair{1000, 500}, {600, 800}, {1, 1}, {320, 200}}) {
        EXPECT_TRUE(demo.Resize(window, w, h));
        // A frame of this size before the next resize, so that the resizes do not merge into one.
        RgbaImage shown;
        EXPECT_TRUE(demo.WaitForPicture(
            window, [w = w, h = h](const RgbaImage& p) { return FrameOfSize(p, w, h); }, shown))
            << "no frame drawn at " << w << " x " << h;
    }
    EXPECT_TRUE(demo.IsRunning());
    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Out().find("OpenGL ERROR"), std::string::npos) << demo.Out();
    EXPECT_EQ(demo.Err(), "");
}

TEST_F(DemoProgramOnDisplay, MissingTextureIsReportedAndTheSceneIsStillDrawn) {
    DemoStart start;
    start.runDir = CopyOfRunDirectory("run-without-marble");
    std::filesystem::remove(start.runDir + "/marble-background.bmp");
    ASSERT_TRUE(StartDemo(start)) << demo.Err();
    RgbaImage shown;
    EXPECT_TRUE(demo.WaitForPicture(window, SceneDrawn, shown))
        << "the rest of the scene is drawn; lit: " << ShareLit(shown);
    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Err(), "Unable to open file: marble-background.bmp\n");
}

TEST_F(DemoProgramOnDisplay, BrokenShaderFileIsReportedAndTheProgramKeepsRunning) {
    DemoStart start;
    start.runDir = CopyOfRunDirectory("run-with-broken-shaders");
    {
        // An end line with no block open, on line 1 of the demo's own shader file.
        const std::string file = start.runDir + "/MyShadersDemo.glsl";
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(file) << "#endglsl\n" << text;
    }
    ASSERT_TRUE(StartDemo(start)) << demo.Err();
    // Once the set-up has met the broken file, the program goes on without the blocks it could
    // not read, and still obeys the keys.
    EXPECT_TRUE(demo.WaitForError("phRegisterShaderProgram: Required uniform block is missing!\n"))
        << demo.Err();
    ASSERT_TRUE(demo.SendKeys(window, "e w Right Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    const std::string err = demo.Err();
    EXPECT_EQ(err.rfind("GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.\n"
                        "     Error on line 1 of MyShadersDemo.glsl.\n",
                        0),
              0u)
        << err;
    EXPECT_NE(err.find("phRegisterShaderProgram: Required uniform block is missing!\n"),
              std::string::npos)
        << err;
}
