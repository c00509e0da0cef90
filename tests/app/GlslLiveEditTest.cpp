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

#include "support/DemoFiles.h"
#include "support/DemoProcess.h"
#include "support/PictureCheck.h"
#include "support/PngFile.h"

namespace {

namespace fs = std::filesystem;

// Generous: the machine may be busy with every core.
constexpr auto kPatience = std::chrono::seconds(30);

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

class GlslLiveEdit : public DemoOnDisplayTest {
  protected:
    void SetUp() override {
        DemoOnDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        runDir = CopyOfRunDirectory("run-edited");
        lumoraPath = runDir + "/Lumora.glsl";
        shipped = ReadText(lumoraPath);
        ASSERT_NE(shipped, "");
        DemoStart start;
        start.runDir = runDir;
        ASSERT_TRUE(StartDemo(start)) << demo.Err();
    }

    // The window's pixels now, through the X server.
    RgbaImage Shot() {
        RgbaImage image;
        demo.Screenshot(window, image);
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

    // The picture above the bottom rows where the errors of a failed rebuild are shown: the
    // scene of the last good programs.
    static constexpr int kOverlayRows = 220;
    bool ShowsAboveErrors(const RgbaImage& shown, const RgbaImage& expected) {
        RgbaImage bottom = expected;
        for (std::size_t i = 0; i < bottom.rgba.size(); ++i) {
            const bool inBottomRows = static_cast<int>(i / 4) < kOverlayRows * bottom.width;
            bottom.rgba[i] = inBottomRows ? 255 : 0;
        }
        return ComparePictures(shown, expected, sceneTolerance, &bottom).Within(sceneTolerance);
    }
    // Whether the bottom rows show something over the scene: the rebuild's errors.
    static bool ShowsErrors(const RgbaImage& shown, const RgbaImage& scene) {
        int differing = 0;
        for (std::size_t i = 0; i + 3 < shown.rgba.size() &&
                                i / 4 < static_cast<std::size_t>(kOverlayRows * shown.width);
             i += 4) {
            differing += shown.rgba[i] != scene.rgba[i] || shown.rgba[i + 1] != scene.rgba[i + 1];
        }
        return differing > 5000;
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

    std::string runDir, lumoraPath, shipped;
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
    EXPECT_TRUE(WaitFor([&] { return Occurrences(demo.Out(), rebuilt) == 1; }))
        << demo.Out() << demo.Err();
    EXPECT_TRUE(WaitFor([&] { return Shows(Shot(), diffuseAlone); }));

    // A compile error: the manager's messages, the compiler's line at the file's line, the
    // errors over the picture, and the last good programs go on drawing.
    const std::string guardedPow = "float guardedPow(float base, float exponent) {";
    const std::string broken =
        ReplacedAll(diffuseOnly, guardedPow, guardedPow + "\n    this is not GLSL;");
    const int brokenLine = Occurrences(broken.substr(0, broken.find(guardedPow)), "\n") + 2;
    WriteText(lumoraPath, broken);
    const std::string kept = "Shader programs not rebuilt: the programs drawn stay as they are.\n";
    EXPECT_TRUE(WaitFor([&] { return Occurrences(demo.Err(), kept) == 1; })) << demo.Err();
    EXPECT_NE(demo.Err().find("GlShaderMgr compilation::Shader compilation failed!\n"),
              std::string::npos)
        << demo.Err();
    EXPECT_NE(demo.Err().find("\nLumora.glsl:" + std::to_string(brokenLine) + ": 0:"),
              std::string::npos)
        << "line " << brokenLine << " of the file not named: " << demo.Err();
    RgbaImage shown;
    EXPECT_TRUE(WaitFor([&] {
        shown = Shot();
        return ShowsErrors(shown, diffuseAlone);
    })) << "no errors shown in the window";
    WritePng("errors-shown.png", shown);
    EXPECT_TRUE(ShowsAboveErrors(shown, diffuseAlone));

    // A directory in the file's place: said once. That the watcher went on looking after it
    // shows when it sees the other file touched, which it tries to rebuild, and cannot.
    fs::remove(lumoraPath);
    fs::create_directory(lumoraPath);
    const std::string directory =
        "GlslWatcher: Lumora.glsl is a directory, not a file; the "
        "programs drawn stay as they are.\n";
    EXPECT_TRUE(WaitFor([&] { return Occurrences(demo.Err(), directory) == 1; })) << demo.Err();
    const std::string other = runDir + "/MyShadersDemo.glsl";
    WriteText(other, ReadText(other) + "// touched\n");
    EXPECT_TRUE(WaitFor([&] { return Occurrences(demo.Err(), kept) == 2; })) << demo.Err();
    EXPECT_EQ(Occurrences(demo.Err(), directory), 1) << demo.Err();
    EXPECT_TRUE(ShowsAboveErrors(Shot(), diffuseAlone));
    EXPECT_TRUE(demo.IsRunning());

    // The shipped file back: the start picture again.
    fs::remove(lumoraPath);
    WriteText(lumoraPath, shipped);
    EXPECT_TRUE(WaitFor([&] { return Occurrences(demo.Out(), rebuilt) == 2; }))
        << demo.Out() << demo.Err();
    EXPECT_TRUE(WaitFor([&] { return Shows(Shot(), start); })) << "the errors shown stay";

    ASSERT_TRUE(demo.SendKeys(window, "Escape"));
    EXPECT_EQ(demo.WaitForExit(), 0);
    EXPECT_EQ(demo.Out().find("OpenGL ERROR"), std::string::npos) << demo.Out();
}
