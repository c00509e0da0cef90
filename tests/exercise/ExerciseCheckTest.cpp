// Every shipped exercise checked on the real scene: its start fails, its reference passes,
// and each typical mistake fails on the view that shows it. And a check leaves the demo as it
// found it: its programs, its view, its window's projection.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "app/ParameterTable.h"
#include "app/exercise/ExerciseCheck.h"
#include "app/exercise/GlslOverlay.h"
#include "support/CaptureOutput.h"

namespace {

// Runs the exercise checker on the exercises in the table below and reads its verdicts. An
// exercise is loaded from its folder, a set of GLSL texts (start, reference, or reference with a
// mistake laid over it) goes through Check, and the verdict tells whether the texts built and how
// each view compared. The later tests look at what surrounds a check: the demo's state afterwards,
// the way a view is drawn, and a framebuffer that cannot be made. The fixture must write the GLSL
// files before a test loads or rebuilds anything.
constexpr int kCheckWidth = 200, kCheckHeight = 150;

// Both strings are matched literally: the file name gets ".glsl" appended, and the view must equal
// a view name of the exercise, or the test stops.
struct Mistake {
    const char* file;  // in tests/exercise/mistakes/
    const char* view;  // the view that shows it
};

struct ExerciseCase {
    const char* folder;
    std::vector<Mistake> mistakes;
};

// One test is instantiated per row, named after its folder. Several mistakes in a row are checked
// one after the other, each against its own view.
const ExerciseCase exerciseCases[] = {
    {"01-diffuse", {{"01-diffuse-unclamped", "diffuse over ambient, lights 1 and 3"}}},
    {"02-specular",
     {{"02-specular-reflect-sign", "specular alone, light 2"},
      {"02-specular-exponent-on-colour", "a coloured highlight, light 2"}}},
    {"03-halfway", {{"03-halfway-not-unit", "specular alone, light 2, halfway vector"}}},
    {"04-texture-clamp", {{"04-texture-clamp-after-highlights", "bright lights on the textures"}}},
    {"05-attenuation", {{"05-attenuation-distance-not-squared", "light 2, quadratic attenuation"}}},
    {"06-spotlight", {{"06-spotlight-exponent-ignored", "the spotlight, exponent 40"}}},
    {"07-local-viewer", {{"07-local-viewer-away-from-eye", "specular alone, local viewer"}}},
    {"08-spot-edge", {{"08-spot-edge-inverted", "the spotlight alone"}}},
};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The exercises read the demo's GLSL files from the working directory, as the demo does.
class ExerciseCheckTest : public DemoSceneTest {
  protected:
    void SetUp() override {
        DemoSceneTest::SetUp();
        for (const char* file : glslFiles) {
            // The temporary stream closes at the end of the statement, so each file is complete on
            // disk before a test reads it.
            std::ofstream(file, std::ios::binary) << RunFileText(file);
        }
    }

    // A failed load is recorded but does not end the test, since a function that returns a value
    // cannot use ASSERT_TRUE; the caller goes on with whatever the exercise then holds.
    static Exercise Load(const std::string& folder) {
        Exercise exercise;
        std::string message;
        EXPECT_TRUE(
            LoadExercise(std::string(PHONG_EXERCISES_DIR) + "/" + folder, exercise, message))
            << message;
        return exercise;
    }

    // The array reference accepts only exactly numGlslFiles texts. What the check prints is
    // captured and dropped, so tests that need the output call CheckExercise themselves.
    static ExerciseVerdict Check(const Exercise& exercise,
                                 const std::string (&texts)[numGlslFiles]) {
        ExerciseVerdict verdict;
        CaptureOutput([&] { verdict = CheckExercise(exercise, texts, kCheckWidth, kCheckHeight); });
        return verdict;
    }
};

// The pictures of a verdict, to look at: <name>.<view>.{student,reference,difference}.png.
void WritePictures(const std::string& name, const ExerciseVerdict& verdict) {
    for (size_t i = 0; i < verdict.views.size(); ++i) {
        const ViewVerdict& v = verdict.views[i];
        // Views are numbered from 1 in the file names: the first view of 01-diffuse-unclamped
        // gives 01-diffuse-unclamped.1.student.png.
        const std::string base = name + "." + std::to_string(i + 1);
        WritePng(base + ".student.png", {verdict.width, verdict.height, v.student});
        WritePng(base + ".reference.png", {verdict.width, verdict.height, v.reference});
        WritePng(base + ".difference.png", {verdict.width, verdict.height, v.difference});
    }
}

// One line for failure messages, naming every view with its numbers, so that a failure shows which
// view missed and by how much.
std::string Summary(const ExerciseVerdict& verdict) {
    std::string s = verdict.built ? "" : "not built; ";
    for (const ViewVerdict& v : verdict.views) {
        s += v.name + (v.passed ? " passed" : " failed") + " (share " +
             std::to_string(v.shareDiffering) + ", largest " + std::to_string(v.largestDifference) +
             "); ";
    }
    return s;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExerciseCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ExerciseCase& c, std::ostream* os) {
    *os << c.folder;
}

class ShippedExerciseTest : public ExerciseCheckTest,
                            public ::testing::WithParamInterface<ExerciseCase> {};

TEST_P(ShippedExerciseTest, StartFailsReferencePassesMistakesFail) {
    const ExerciseCase& c = GetParam();
    const Exercise exercise = Load(c.folder);
    ASSERT_FALSE(exercise.views.empty());

    const ExerciseVerdict start = Check(exercise, exercise.startTexts);
    // The start has to compile, otherwise it would fail for the wrong reason and the pictures
    // would never be compared.
    EXPECT_TRUE(start.built) << Summary(start);
    EXPECT_FALSE(start.Passed()) << "the start passes: " << Summary(start);

    const ExerciseVerdict reference = Check(exercise, exercise.referenceTexts);
    EXPECT_TRUE(reference.Passed()) << Summary(reference);
    ASSERT_EQ(reference.views.size(), exercise.views.size());
    for (size_t i = 0; i < reference.views.size(); ++i) {
        // Here the reference is compared with itself, so even a difference within a view's
        // tolerance would mean that drawing is not repeatable.
        EXPECT_EQ(reference.views[i].largestDifference, 0) << reference.views[i].name;
        // Each view shows something of its own: its pairs were written before it was drawn.
        for (size_t j = 0; j < i; ++j) {
            EXPECT_NE(reference.views[i].reference, reference.views[j].reference)
                << reference.views[i].name << " looks like " << reference.views[j].name;
        }
    }

    for (const Mistake& mistake : c.mistakes) {
        std::string texts[numGlslFiles];
        // Each mistake starts from a fresh copy of the reference, so the overlay is the only
        // difference and nothing carries over from the mistake before.
        std::copy(exercise.referenceTexts, exercise.referenceTexts + numGlslFiles, texts);
        const std::string path = std::string(PHONG_MISTAKES_DIR) + "/" + mistake.file + ".glsl";
        std::string message;
        ASSERT_TRUE(LayGlslOverlay(path, ReadWhole(path), texts, message)) << message;
        const ExerciseVerdict verdict = Check(exercise, texts);
        // Written before the assertions below, so the pictures exist even when one of them ends
        // the test.
        WritePictures(mistake.file, verdict);
        // A mistake must compile: it is meant to be caught by its picture, not by the compiler.
        ASSERT_TRUE(verdict.built) << mistake.file;
        const auto shown =
            std::find_if(verdict.views.begin(), verdict.views.end(),
                         [&](const ViewVerdict& v) { return v.name == mistake.view; });
        ASSERT_NE(shown, verdict.views.end()) << "no view named " << mistake.view;
        // Only the named view has to fail; the verdicts of the other views are left open.
        EXPECT_FALSE(shown->passed) << mistake.file << " passes: " << Summary(verdict);
    }
}

INSTANTIATE_TEST_SUITE_P(Exercises, ShippedExerciseTest, ::testing::ValuesIn(exerciseCases),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so 01-diffuse becomes 01_diffuse. The cast is needed because
                             // isalnum is undefined for negative char values.
                             std::string name = info.param.folder;
                             for (char& ch : name) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// A check, passed or not built, leaves the demo drawing what it drew before, from the texts it
// was built from, at the window's size.
TEST_F(ExerciseCheckTest, PutsTheDemoBackAsItWas) {
    CaptureOutput([] {
        SetParameterByName("light2.on", "off");
        SetParameterByName("camera.zoom", "-3");
        SetParameterByName("view.shadingModel", "gouraud-blinn-phong");
        SetParameterByName("animation.running", "off");  // both frames at one clock
    });
    const RgbaImage before = RenderFrameOffscreen(320, 240);
    std::string textsBefore[numGlslFiles];
    // Kept as copies, to be compared once both checks have rebuilt the programs.
    for (int i = 0; i < numGlslFiles; ++i) {
        textsBefore[i] = GlslTextInUse(i);
    }
    const Exercise exercise = Load("08-spot-edge");  // its own reference, so every rebuild runs
    std::string broken[numGlslFiles] = {exercise.startTexts[0], exercise.startTexts[1]};
    // The statement is 24 characters long and loses its semicolon. If the start text no longer
    // held it, find would give npos and replace would throw, so the test cannot go on with
    // unbroken texts.
    broken[0].replace(broken[0].find("float nDotL = dot(n, l);"), 24, "float nDotL = dot(n, l)");

    const ExerciseVerdict notBuilt = Check(exercise, broken);
    EXPECT_FALSE(notBuilt.built);
    EXPECT_TRUE(notBuilt.views.empty());
    // Guards the access to the second diagnostic below.
    ASSERT_GE(notBuilt.diagnostics.size(), 2u);
    EXPECT_EQ(notBuilt.diagnostics[1].file, "Lumora.glsl");

    const ExerciseVerdict passed = Check(exercise, exercise.referenceTexts);
    EXPECT_TRUE(passed.Passed()) << Summary(passed);

    for (int i = 0; i < numGlslFiles; ++i) {
        EXPECT_EQ(GlslTextInUse(i), textsBefore[i]);
    }
    // The settings written at the top must still be in force, although the checks have drawn views
    // with settings of their own in between.
    EXPECT_EQ(GetParameterText(FindParameter("light2.on")), "off");
    EXPECT_EQ(GetParameterText(FindParameter("view.shadingModel")), "gouraud-blinn-phong");
    EXPECT_EQ(GetParameterText(FindParameter("animation.running")), "off");
    const RgbaImage after = RenderFrameOffscreen(320, 240);
    EXPECT_EQ(ShareOfDifferingPixels(before, after, 0), 0.0);
}

// A view is drawn as the frame draws it with the view's pairs written at the start view: the
// clock the view gives included, standing still.
TEST_F(ExerciseCheckTest, DrawsEachViewAsTheFrameDrawsIt) {
    const Exercise exercise = Load("08-spot-edge");
    const ExerciseView& view = exercise.views[1];
    // Makes sure the chosen view does set a clock; without that pair the test would say nothing
    // about the clock.
    ASSERT_NE(view.fragment.find("animation.clock=0.25"), std::string::npos);
    const ExerciseVerdict verdict = Check(exercise, exercise.referenceTexts);
    ASSERT_EQ(verdict.views.size(), exercise.views.size());

    std::string texts[numGlslFiles];
    std::copy(exercise.referenceTexts, exercise.referenceTexts + numGlslFiles, texts);
    CaptureOutput([&] {
        RebuildPrograms(texts[0], texts[1]);
        size_t begin = 0;
        while (begin <= view.fragment.size()) {
            // The last pair has no & after it, so npos is cut to the length. For "a=1&b=2" the
            // pairs start at 0 and 4, then begin becomes 8, past the length 7, and the loop ends.
            // Uncut, npos + 1 would wrap to 0 and the loop would start over for ever.
            const size_t end = std::min(view.fragment.find('&', begin), view.fragment.size());
            const std::string pair = view.fragment.substr(begin, end - begin);
            SetParameterByName(pair.substr(0, pair.find('=')), pair.substr(pair.find('=') + 1));
            begin = end + 1;
        }
        // Comes after the view's pairs, so that none of them can set the clock running again
        // before the frame is drawn.
        SetParameterByName("animation.running", "off");
    });
    const RgbaImage frame = RenderFrameOffscreen(kCheckWidth, kCheckHeight);
    // Goes back to the files that SetUp wrote, so the reference programs do not stay in use for
    // the tests that follow.
    CaptureOutput([] { RebuildProgramsFromFiles(); });
    EXPECT_TRUE(frame.rgba == verdict.views[1].reference)
        << "the check drew " << view.name << " otherwise";
}

// A size the driver cannot give is said, and nothing is drawn.
TEST_F(ExerciseCheckTest, ASizeTooLargeIsSaid) {
    const Exercise exercise = Load("01-diffuse");
    ExerciseVerdict verdict;
    // Calls CheckExercise directly because both the size and the printed output matter here. 1 <<
    // 20 is the 1048576 in the expected message.
    const CapturedOutput output = CaptureOutput(
        [&] { verdict = CheckExercise(exercise, exercise.referenceTexts, 1 << 20, 10); });
    EXPECT_FALSE(verdict.Passed());
    EXPECT_EQ(verdict.problem, "the check's framebuffer of 1048576 x 10 pixels cannot be made");
    EXPECT_TRUE(verdict.views.empty());
    EXPECT_EQ(output.out.find("OpenGL ERROR"), std::string::npos) << output.out;
    // An error left in OpenGL's error flag would otherwise surface at some later, unrelated
    // glGetError.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
