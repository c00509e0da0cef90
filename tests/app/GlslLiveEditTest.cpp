// The GLSL edited while the real demo runs under the test display: the test rewrites
// Lumora.glsl in a copy of the run directory and watches the window and the output follow.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "DemoProcess.h"
#include "support/PictureCheck.h"
#include "support/PngFile.h"

namespace {

namespace fs = std::filesystem;

// Generous: the machine may be busy with every core.
constexpr auto kPatience = std::chrono::seconds(30);

const char* RunDir() {
    const char* dir = std::getenv("PHONG_RUN_DIR");
    return dir != nullptr ? dir : PHONG_DEFAULT_RUN_DIR;
}

bool HaveDisplay() {
    return std::getenv("DISPLAY") != nullptr && std::system("xdpyinfo >/dev/null 2>&1") == 0;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// `text` with every `from` replaced by `to`; fails the test when there is none.
std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "no " << from << " in Lumora.glsl";
    for (; at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

class GlslLiveEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveDisplay()) {
            if (std::getenv("CI") != nullptr) {
                FAIL() << "a display is required under CI";
            }
            GTEST_SKIP() << "no display";
        }
        runDir = (fs::current_path() / "run-edited").string();
        fs::remove_all(runDir);
        fs::copy(RunDir(), runDir, fs::copy_options::recursive);
        lumoraPath = runDir + "/Lumora.glsl";
        shipped = ReadText(lumoraPath);
        ASSERT_NE(shipped, "");
        ASSERT_TRUE(demo.Start(runDir));
        window = demo.FindWindow();
        ASSERT_NE(window, "") << demo.Stderr();
    }

    // The window's pixels now, through the X server.
    RgbaImage Shot() {
        RgbaImage image;
        const std::string path = "window.png";
        if (std::system(("import -window " + window + " " + path + " 2>/dev/null").c_str()) == 0) {
            ReadPng(path, image);
        }
        return image;
    }

    // A tenth of the pixels or more is not black.
    static bool IsLit(const RgbaImage& image) {
        std::size_t lit = 0;
        for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
            lit += image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2] > 30;
        }
        return lit > 0 && lit >= image.rgba.size() / 40;
    }

    bool Shows(const RgbaImage& shown, const RgbaImage& expected) {
        return ComparePictures(shown, expected, sceneTolerance).Within(sceneTolerance);
    }

    // Waits until `done` holds, looking again and again; false when the time is over.
    static bool WaitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // between looks only
        }
        return true;
    }

    // The picture once two looks in a row agree on a lit frame: the frame the demo keeps
    // drawing (before its first frame the window is black).
    RgbaImage SteadyPicture() {
        RgbaImage last = Shot(), now;
        WaitFor([&] {
            now = Shot();
            const bool same = IsLit(now) && now.rgba == last.rgba;
            last = now;
            return same;
        });
        return now;
    }

    DemoProcess demo;
    std::string window, runDir, lumoraPath, shipped;
};

}  // namespace

TEST_F(GlslLiveEdit, ThePictureFollowsTheEditedFileAndSurvivesItsFaults) {
    // The clock stopped, so that every frame is the same until something changes.
    ASSERT_TRUE(demo.SendKeys(window, "r"));
    const RgbaImage start = SteadyPicture();
    // What the diffuse term alone draws, from the keys: emissive, ambient and specular off.
    ASSERT_TRUE(demo.SendKeys(window, "e a s"));
    const RgbaImage diffuseAlone = SteadyPicture();
    ASSERT_FALSE(Shows(diffuseAlone, start));
    ASSERT_TRUE(demo.SendKeys(window, "e a s"));
    ASSERT_TRUE(WaitFor([&] { return Shows(Shot(), start); }));

    // Only the diffuse term drawn, by the file now: the keys' switches are ignored.
    std::string diffuseOnly = ReplacedAll(shipped, "if (EnableEmissive) {", "if (false) {");
    diffuseOnly = ReplacedAll(diffuseOnly, "if (EnableAmbient) {", "if (false) {");
    diffuseOnly = ReplacedAll(diffuseOnly, "if (EnableSpecular && nDotL > 0.0) {", "if (false) {");
    WriteText(lumoraPath, diffuseOnly);
    const std::string rebuilt =
        "Shader programs rebuilt from Lumora.glsl and MyShadersDemo.glsl.\n";
    EXPECT_TRUE(WaitFor([&] { return Occurrences(demo.Stdout(), rebuilt) == 1; }))
        << demo.Stdout() << demo.Stderr();
    EXPECT_TRUE(WaitFor([&] { return Shows(Shot(), diffuseAlone); }));

    // A compile error: the manager's messages, and the last good programs go on drawing.
    WriteText(lumoraPath, ReplacedAll(diffuseOnly, "float guardedPow(float base, float exponent) {",
                                      "float guardedPow(float base, float exponent) {\n"
                                      "    this is not GLSL;"));
    const std::string kept = "Shader programs not rebuilt: the programs drawn stay as they are.\n";
    EXPECT_TRUE(WaitFor([&] { return Occurrences(demo.Stderr(), kept) == 1; })) << demo.Stderr();
    EXPECT_NE(demo.Stderr().find("GlShaderMgr compilation::Shader compilation failed!\n"),
              std::string::npos)
        << demo.Stderr();
    EXPECT_TRUE(Shows(Shot(), diffuseAlone));

    // A directory in the file's place: said once. That the watcher went on looking after it
    // shows when it sees the other file touched, which it tries to rebuild, and cannot.
    fs::remove(lumoraPath);
    fs::create_directory(lumoraPath);
    const std::string directory =
        "GlslWatcher: Lumora.glsl is a directory, not a file; the "
        "programs drawn stay as they are.\n";
    EXPECT_TRUE(WaitFor([&] { return Occurrences(demo.Stderr(), directory) == 1; }))
        << demo.Stderr();
    const std::string other = runDir + "/MyShadersDemo.glsl";
    WriteText(other, ReadText(other) + "// touched\n");
    EXPECT_TRUE(WaitFor([&] { return Occurrences(demo.Stderr(), kept) == 2; })) << demo.Stderr();
    EXPECT_EQ(Occurrences(demo.Stderr(), directory), 1) << demo.Stderr();
    EXPECT_TRUE(Shows(Shot(), diffuseAlone));
    EXPECT_TRUE(demo.IsRunning());

    // The shipped file back: the start picture again.
    fs::remove(lumoraPath);
    WriteText(lumoraPath, shipped);
    EXPECT_TRUE(WaitFor([&] { return Occurrences(demo.Stdout(), rebuilt) == 2; }))
        << demo.Stdout() << demo.Stderr();
    EXPECT_TRUE(WaitFor([&] { return Shows(Shot(), start); }));

    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Stdout().find("OpenGL ERROR"), std::string::npos) << demo.Stdout();
}
