// PhongExercise, the demo on an exercise, as a student runs it under the test display: it
// copies the exercise's start into the student's folder and never writes the shipped files,
// K shows the verdict of each view over the picture, a wrong term fails its view, L lays
// the difference picture over the window, and a second start keeps the student's work.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "support/DemoFiles.h"
#include "support/DemoProcess.h"
#include "support/DiffuseExercise.h"
#include "support/PngFile.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Pixels of the top 80 rows of the window, right of the parameter panel's column, where the
// verdict is drawn, whose colour is near `r, g, b`: the verdict's light green for a view that
// passes, its light red for one that fails; the scene has neither in that band in a mass.
int VerdictPixels(const RgbaImage& shown, int r, int g, int b) {
    int count = 0;
    for (int y = std::max(0, shown.height - 80); y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const std::uint8_t* p =
                shown.rgba.data() + 4 * static_cast<size_t>(y * shown.width + x);
            if (std::abs(p[0] - r) < 20 && std::abs(p[1] - g) < 20 && std::abs(p[2] - b) < 20) {
                ++count;
            }
        }
    }
    return count;
}
constexpr int kGreen[3] = {140, 255, 140};
constexpr int kRed[3] = {255, 140, 115};
constexpr int kVerdictShown = 40;  // a line of text in that colour gives hundreds

// Pure red pixels: a difference picture's pixels beyond the tolerance.
double ShareRed(const RgbaImage& shown) {
    int count = 0;
    for (size_t i = 0; i + 3 < shown.rgba.size(); i += 4) {
        count += shown.rgba[i] > 240 && shown.rgba[i + 1] < 15 && shown.rgba[i + 2] < 15;
    }
    return static_cast<double>(count) / (static_cast<double>(shown.width) * shown.height);
}

class ExerciseProgramTest : public DemoOnDisplayTest {
  protected:
    void SetUp() override {
        DemoOnDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        runCopy = CopyOfRunDirectory("shipped");
        exercise = MakeDiffuseExercise("exercise");
        fs::remove_all("home");
        fs::create_directories("home");
        work = fs::absolute("home/phong-exercises/01-diffuse");
        shippedBefore = FolderSnapshot(runCopy) + FolderSnapshot(exercise);
    }

    // PhongExercise on the exercise, in the copy of the run directory, with its own $HOME.
    bool StartExercise() {
        DemoStart start;
        start.program = PHONG_EXERCISE_EXE;
        start.arguments = {exercise};
        start.runDir = runCopy;
        start.environment = {"HOME=" + fs::absolute("home").string()};
        return StartDemo(start) && demo.WaitForOutput("'K' to check the exercise");
    }

    // Writes the student's Lumora.glsl and waits for the demo to have rebuilt from it: one
    // more "rebuilt" line than before.
    void Edit(const std::string& text) {
        const std::string rebuilt = "Shader programs rebuilt";
        const size_t before = Count(demo.Out(), rebuilt);
        std::ofstream(work / "Lumora.glsl", std::ios::binary) << text;
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(kDemoStartSeconds);
        while (Count(demo.Out(), rebuilt) <= before && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the look's interval
        }
        ASSERT_GT(Count(demo.Out(), rebuilt), before) << demo.Out() << demo.Err();
    }

    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
    }

    // Presses K and waits for the verdict's first line on standard output, then for its
    // colour over the picture; the last picture shown.
    RgbaImage Check(const std::string& firstLine, const int (&colour)[3], const std::string& name) {
        RgbaImage shown;
        EXPECT_TRUE(demo.SendKeys(window, "k"));
        EXPECT_TRUE(demo.WaitForOutput(firstLine)) << demo.Out() << demo.Err();
        EXPECT_TRUE(demo.WaitForPicture(
            window,
            [&](const RgbaImage& p) {
                return VerdictPixels(p, colour[0], colour[1], colour[2]) > kVerdictShown;
            },
            shown))
            << "no verdict over the picture; see " << name << "-shown.png";
        WritePng(name + "-shown.png", shown);
        return shown;
    }

    void ExpectShippedFilesUntouched() {
        ASSERT_TRUE(demo.SendKeys(window, "Escape"));
        EXPECT_EQ(demo.WaitForExit(), 0) << demo.Err();
        EXPECT_EQ(FolderSnapshot(runCopy) + FolderSnapshot(exercise), shippedBefore)
            << "PhongExercise wrote into the shipped files";
    }

    std::string runCopy, exercise, shippedBefore;
    fs::path work;
};

TEST_F(ExerciseProgramTest, StartsOnTheCopiedStartAndTheCheckKeyShowsTheVerdict) {
    ASSERT_TRUE(StartExercise()) << demo.Out() << demo.Err();
    EXPECT_NE(demo.Out().find("Working in " + work.string() + " (made from the exercise's start)."),
              std::string::npos)
        << demo.Out();
    const std::string start = ReadText(work / "Lumora.glsl");
    EXPECT_NE(start.find("// The diffuse term goes here."), std::string::npos)
        << "the working folder does not hold the exercise's start";
    EXPECT_TRUE(fs::exists(work / "MyShadersDemo.glsl"));
    EXPECT_TRUE(fs::exists(work / "RoughWood.bmp"));

    // The start leaves the diffuse term out: both views fail.
    Check("Check: 0 of 2 views pass", kRed, "start");
    EXPECT_NE(demo.Out().find("view 'one light' FAILS"), std::string::npos) << demo.Out();

    // The student writes the term in; the next check passes every view.
    Edit(LumoraText(LumoraVariant::kGood));
    Check("Check: 2 of 2 views pass", kGreen, "good");
    EXPECT_NE(demo.Out().find("view 'start' passes: 0.00% of the pixels off"), std::string::npos)
        << demo.Out();
    ExpectShippedFilesUntouched();
}

// A planted wrong term (|n.l| for max(n.l, 0)) fails its view, and L shows where: the
// difference picture, red where the pixels are off, over the window. A folder from before
// keeps what the student wrote, and gets the files it lacks.
TEST_F(ExerciseProgramTest, AWrongTermFailsItsViewAndTheDifferenceShowsWhere) {
    fs::create_directories(work);
    std::ofstream(work / "Lumora.glsl", std::ios::binary) << LumoraText(LumoraVariant::kWrong);

    ASSERT_TRUE(StartExercise()) << demo.Out() << demo.Err();
    EXPECT_NE(demo.Out().find("(kept from before: delete it to start again)"), std::string::npos)
        << demo.Out();
    EXPECT_EQ(ReadText(work / "Lumora.glsl"), LumoraText(LumoraVariant::kWrong));
    EXPECT_TRUE(fs::exists(work / "MyShadersDemo.glsl"));
    const RgbaImage verdict = Check("Check: 0 of 2 views pass", kRed, "wrong");
    EXPECT_NE(demo.Out().find("view 'start' FAILS"), std::string::npos) << demo.Out();
    EXPECT_LT(ShareRed(verdict), 0.001) << "the difference shows before L";

    RgbaImage shown;
    ASSERT_TRUE(demo.SendKeys(window, "l"));
    EXPECT_TRUE(demo.WaitForPicture(
        window, [](const RgbaImage& p) { return ShareRed(p) > 0.005; }, shown))
        << "no difference picture after L; see wrong-difference.png";
    WritePng("wrong-difference.png", shown);
    ExpectShippedFilesUntouched();
}

// A wrong call says how to call, and starts nothing.
TEST_F(ExerciseProgramTest, AWrongCallPrintsTheUsage) {
    for (const char* call : {"", "a b", "a --work", "--work b", "a --home b"}) {
        SCOPED_TRACE(call);
        const std::string said =
            RunCommand("'" PHONG_EXERCISE_EXE "' " + std::string(call) + " 2>&1; echo \"exit $?\"");
        EXPECT_EQ(said, "usage: PhongExercise EXERCISE_FOLDER [--work FOLDER]\nexit 2");
    }
}

}  // namespace
