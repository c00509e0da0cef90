// The real demo executable, end to end under the test display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "DemoProcess.h"
#include "support/PictureCheck.h"
#include "support/PngFile.h"

namespace {

// The directory with the GLSL files and the textures: PHONG_RUN_DIR, else the build's own.
const char* RunDir() {
    const char* dir = std::getenv("PHONG_RUN_DIR");
    return dir != nullptr ? dir : PHONG_DEFAULT_RUN_DIR;
}

std::string ReferencePath(const std::string& name) {
    return std::string(PHONG_TEST_DATA_DIR) + "/app/reference/" + name + ".png";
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

void Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The window's pixels as the X server shows them (ImageMagick's import).
bool Screenshot(const std::string& window, const std::string& path) {
    return std::system(("import -window " + window + " " + path + " 2>/dev/null").c_str()) == 0;
}

// Share of pixels that are not black: the frame loop is drawing the scene.
double ShareLit(const std::string& path) {
    RgbaImage image;
    if (!ReadPng(path, image)) {
        return 0.0;
    }
    size_t lit = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        if (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2] > 30) {
            ++lit;
        }
    }
    return double(lit) / double(image.rgba.size() / 4);
}

// A copy of the run directory in the test's scratch folder, for breaking a file in it.
std::string CopyOfRunDir(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path copy = fs::current_path() / name;
    fs::remove_all(copy);
    fs::copy(RunDir(), copy, fs::copy_options::recursive);
    return copy.string();
}

// Tests of the running program: each starts the demo in a run directory and waits for its
// window, failing (under CI) or skipping when there is no display.
class DemoProgramOnDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!RequireDisplay()) {
            GTEST_SKIP() << "no display";
        }
        ASSERT_TRUE(std::filesystem::exists(std::string(RunDir()) + "/MyShadersDemo.glsl"))
            << "the demo's run directory " << RunDir() << " lacks its files. Build the targets "
            << "shaders and textures, or set PHONG_RUN_DIR to a directory that holds the two "
            << "GLSL files and the seven BMP textures.";
    }
    // Starts the demo in `runDir`; true once its window is mapped (then in `window`).
    bool StartDemo(const std::string& runDir) {
        if (!demo.Start(runDir)) {
            return false;
        }
        window = demo.FindWindow();
        return !window.empty();
    }

    DemoProcess demo;
    std::string window;
};

}  // namespace

TEST_F(DemoProgramOnDisplay, PrintsTheBannerOpensItsWindowAndEndsWithEscape) {
    ASSERT_TRUE(StartDemo(RunDir())) << demo.Stderr();
    EXPECT_EQ(demo.Geometry(window), "800x600");
    const char* screenshot = std::getenv("PHONG_SCREENSHOT");  // the README's picture
    const std::string picture = screenshot != nullptr ? screenshot : "default-view.png";
    // The window shows the default view as the in-process tests render it, except where the
    // running clock has moved the floor's ripples on. On a loaded machine the first frame may
    // come late: look again until it shows up or the time is over.
    RgbaImage shown, reference, clockMask;
    ASSERT_TRUE(ReadPng(ReferencePath("default-view"), reference));
    ASSERT_TRUE(ReadPng(ReferencePath("default-view-clock-mask"), clockMask));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    do {
        Pause(500);
        ASSERT_TRUE(Screenshot(window, picture));
        ASSERT_TRUE(ReadPng(picture, shown));
    } while (
        !ComparePictures(shown, reference, sceneTolerance, &clockMask).Within(sceneTolerance) &&
        std::chrono::steady_clock::now() < deadline);
    EXPECT_TRUE(PictureMatches(shown, reference, sceneTolerance, "window", &clockMask));
    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);

    const std::string out = demo.Stdout();
    const std::string versions =
        "Renderer: " +
        RunCommand("glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p'");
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

TEST_F(DemoProgramOnDisplay, RunsEveryCommandAndResizeWithoutAnOpenGlError) {
    ASSERT_TRUE(StartDemo(RunDir())) << demo.Stderr();
    // Every key of the table, some with Shift, a few held down (repeats), then resizes.
    ASSERT_TRUE(demo.SendKeys(window,
                              "1 2 3 4 1 2 3 4 r r w w c c shift+m shift+m m m m m m shift+f f "
                              "e e a a d d s s v v q q Right Left Up Down Home End "
                              "space 0 5 9 b z shift+z Page_Up"));
    EXPECT_EQ(std::system("xdotool keydown Right; sleep 0.5; xdotool keyup Right"), 0);
    for (const auto& [w, h] : {std::pair{1000, 500}, {600, 800}, {1, 1}, {320, 200}}) {
        EXPECT_TRUE(demo.Resize(window, w, h));
        Pause(300);
    }
    EXPECT_TRUE(demo.IsRunning());
    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Stdout().find("OpenGL ERROR"), std::string::npos) << demo.Stdout();
    EXPECT_EQ(demo.Stderr(), "");
}

TEST_F(DemoProgramOnDisplay, MissingTextureIsReportedAndTheSceneIsStillDrawn) {
    const std::string runDir = CopyOfRunDir("run-without-marble");
    std::filesystem::remove(runDir + "/marble-background.bmp");
    ASSERT_TRUE(StartDemo(runDir)) << demo.Stderr();
    Pause(1500);
    EXPECT_TRUE(demo.IsRunning());
    ASSERT_TRUE(Screenshot(window, "without-marble.png"));
    EXPECT_GT(ShareLit("without-marble.png"), 0.05) << "the rest of the scene is drawn";
    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Stderr(), "Unable to open file: marble-background.bmp\n");
}

TEST_F(DemoProgramOnDisplay, BrokenShaderFileIsReportedAndTheProgramKeepsRunning) {
    const std::string runDir = CopyOfRunDir("run-with-broken-shaders");
    {
        // An end line with no block open, on line 1 of the demo's own shader file.
        std::ifstream in(runDir + "/MyShadersDemo.glsl");
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(runDir + "/MyShadersDemo.glsl") << "#endglsl\n" << text;
    }
    ASSERT_TRUE(StartDemo(runDir)) << demo.Stderr();
    Pause(1000);
    EXPECT_TRUE(demo.IsRunning()) << "the program goes on without the blocks it could not read";
    ASSERT_TRUE(demo.SendKeys(window, "e w Right Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    const std::string err = demo.Stderr();
    EXPECT_EQ(err.rfind("GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.\n"
                        "     Error on line 1 of MyShadersDemo.glsl.\n",
                        0),
              0u)
        << err;
    EXPECT_NE(err.find("phRegisterShaderProgram: Required uniform block is missing!\n"),
              std::string::npos)
        << err;
}
