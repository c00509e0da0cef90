// The exercises read from their folders: the shipped ones, in order, and broken folders, each
// refused with a message that names the file and the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/exercise/Exercise.h"
#include "support/DemoFiles.h"

namespace {

// Creates the folders above the file first, since an ofstream doesn't make them. A bare file name
// has an empty parent path, which is skipped because there is no folder to create. Opening the
// stream truncates, so a second call replaces the earlier contents, and binary mode keeps each
// "\n" one byte, as the exact text comparisons below need. The temporary stream closes at the end
// of its statement, so the file is complete on return.
void WriteFile(const std::string& path, const std::string& text) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder);
    }
    std::ofstream(path, std::ios::binary) << text;
}

// The loader reads the demo's GLSL files from the working directory, as the demo does.
class ExerciseLoadTest : public ::testing::Test {
  protected:
    // Runs before each test, so every test starts from fresh copies of the demo's files. A failed
    // ASSERT here is fatal, and GoogleTest then skips the test body instead of reporting
    // misleading loader errors.
    void SetUp() override {
        for (const char* file : glslFiles) {
            const std::string text = RunFileText(file);
            ASSERT_FALSE(text.empty()) << file << " in " << DemoRunDirectory();
            WriteFile(file, text);
        }
    }
};

TEST_F(ExerciseLoadTest, ShippedExercisesLoadInOrder) {
    const std::vector<std::string> folders = ListExercises(PHONG_EXERCISES_DIR);
    const char* const names[] = {"01-diffuse",       "02-specular",    "03-halfway",
                                 "04-texture-clamp", "05-attenuation", "06-spotlight",
                                 "07-local-viewer",  "08-spot-edge"};
    // Must be an ASSERT: the loop below indexes names by the position in folders, so a longer list
    // would read past the end of the array.
    ASSERT_EQ(folders.size(), std::size(names));
    for (size_t i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(folders[i], std::string(PHONG_EXERCISES_DIR) + "/" + names[i]);
        Exercise exercise;
        std::string message;
        ASSERT_TRUE(LoadExercise(folders[i], exercise, message)) << message;
        EXPECT_FALSE(exercise.title.empty());
        EXPECT_GE(exercise.views.size(), 2u) << folders[i];
        // The start differs from the demo's files, and only the reference of the exercise that
        // goes past the demo does.
        const bool ownReference = std::filesystem::exists(folders[i] + "/" + exerciseReferenceName);
        // Both flags gather over all the files, so one differing file is enough: an exercise need
        // not change each of them.
        bool startDiffers = false, referenceDiffers = false;
        for (int f = 0; f < numGlslFiles; ++f) {
            startDiffers = startDiffers || exercise.startTexts[f] != RunFileText(glslFiles[f]);
            referenceDiffers =
                referenceDiffers || exercise.referenceTexts[f] != RunFileText(glslFiles[f]);
        }
        EXPECT_TRUE(startDiffers) << folders[i];
        // Checks both directions: with a reference file of its own, the exercise must differ from
        // the demo somewhere, and without one its reference texts must equal the demo's exactly.
        EXPECT_EQ(referenceDiffers, ownReference) << folders[i];
    }
}

// Each of the last three entries misses one condition: notes has no number, 03-no-file has no
// exercise.toml, and 04-a-file is a plain file. The exercise files are empty, so listing a folder
// doesn't depend on its exercise being valid.
TEST_F(ExerciseLoadTest, OnlyNumberedFoldersWithAnExerciseFileAreListed) {
    // Written before 01-a, so the expected order can't come from the order of creation.
    WriteFile("list/02-b/exercise.toml", "");
    WriteFile("list/01-a/exercise.toml", "");
    WriteFile("list/notes/exercise.toml", "");
    WriteFile("list/03-no-file/start.glsl", "");
    WriteFile("list/04-a-file", "");
    EXPECT_EQ(ListExercises("list"), (std::vector<std::string>{"list/01-a", "list/02-b"}));
    // A missing folder gives an empty list, not an exception.
    EXPECT_TRUE(ListExercises("no-such-folder").empty());
}

// Nine lines, one per literal, and the broken cases address them by number: 1 title, 2 task, 3
// hints, 4 to 6 the tolerance table, 7 to 9 the view. Adding or moving a line here shifts both the
// TomlWithLine arguments and the line numbers in the expected messages.
const char kGoodToml[] =
    "title = \"Diffuse\"\n"
    "task = \"Write it.\"\n"
    "hints = [\"one\"]\n"
    "[tolerance]\n"
    "largestChannelDifference = 2\n"
    "shareOfPixels = 0.01\n"
    "[[view]]\n"
    "name = \"light 2\"\n"
    "link = \"light1.on=off\"\n";
const char kGoodStart[] =
    "// commentary\n"
    "#beginglsl codeblock applyTextureMap\n"
    "vec4 applyTexturing(vec3 litColor, vec3 specularPart) { return vec4(0.0); }\n"
    "#endglsl\n";

// kGoodToml with line `line` (from 1) replaced by `text` ("" removes it).
std::string TomlWithLine(int line, const std::string& text) {
    std::string toml = kGoodToml;
    size_t begin = 0;
    for (int i = 1; i < line; ++i) {
        begin = toml.find('\n', begin) + 1;
    }
    // The cut includes the line's own newline. Removing a line therefore leaves no blank one, and
    // the lines after it move up by one.
    const size_t end = toml.find('\n', begin) + 1;
    return toml.replace(begin, end - begin, text.empty() ? "" : text + "\n");
}

struct BrokenCase {
    // Also becomes the test's name and its folder, with everything but letters and digits turned
    // into "_", so names must still differ after that change.
    const char* name;
    const char* file;     // the file written in place of the good one
    std::string text;     // nullptr-free; "<none>" leaves the file out
    std::string message;  // after "<folder>/"
};

// Each case breaks one file and leaves the others good, so the message can only come from that
// break. A bad value is reported at its own line, a missing key at its table's header: without
// shareOfPixels the line is 4, that of [tolerance], and a view without a link gives 7. The second
// view appended to the nine good lines starts at 10, so its repeated name is at 11.
const BrokenCase brokenCases[] = {
    {"text not closed", "exercise.toml", TomlWithLine(2, "task = \"Write it."),
     "exercise.toml:2: Error while parsing string: unescaped control characters other than TAB "
     "(U+0009) are explicitly prohibited"},
    {"a misspelt key", "exercise.toml", TomlWithLine(1, "titel = \"Diffuse\""),
     "exercise.toml:1: unknown key \"titel\""},
    {"no title", "exercise.toml", TomlWithLine(1, ""), "exercise.toml:1: \"title\" is missing"},
    {"an empty task", "exercise.toml", TomlWithLine(2, "task = \"  \""),
     "exercise.toml:2: \"task\" is empty"},
    {"a title that is a number", "exercise.toml", TomlWithLine(1, "title = 3"),
     "exercise.toml:1: \"title\" must be text in quotes"},
    {"hints as one text", "exercise.toml", TomlWithLine(3, "hints = \"one\""),
     "exercise.toml:3: \"hints\" must be a list of texts: hints = [\"...\", \"...\"]"},
    {"a largest difference past 255", "exercise.toml",
     TomlWithLine(5, "largestChannelDifference = 256"),
     "exercise.toml:5: \"largestChannelDifference\" must be a whole number from 0 to 255"},
    {"a share as a percentage", "exercise.toml", TomlWithLine(6, "shareOfPixels = 5"),
     "exercise.toml:6: \"shareOfPixels\" must be a number from 0 to 1"},
    {"no share", "exercise.toml", TomlWithLine(6, ""),
     "exercise.toml:4: \"shareOfPixels\" is missing from [tolerance]"},
    {"a misspelt key in a view", "exercise.toml", TomlWithLine(9, "lnk = \"light1.on=off\""),
     "exercise.toml:9: unknown key \"lnk\" in [[view]]"},
    {"no view", "exercise.toml",
     std::string(kGoodToml).substr(0, std::string(kGoodToml).find("[[view]]")),
     "exercise.toml:1: at least one [[view]] table is needed, with a name and a link"},
    {"a view with no link", "exercise.toml", TomlWithLine(9, ""),
     "exercise.toml:7: view \"light 2\" needs a link in quotes (\"\" for the start view)"},
    {"two views of one name", "exercise.toml",
     std::string(kGoodToml) + "[[view]]\nname = \"light 2\"\nlink = \"\"\n",
     "exercise.toml:11: a second view named \"light 2\""},
    {"a parameter that is not there", "exercise.toml", TomlWithLine(9, "link = \"light9.on=off\""),
     "exercise.toml:9: view \"light 2\": \"light9.on\" is not a parameter"},
    {"a value the parameter refuses", "exercise.toml",
     TomlWithLine(9, "link = \"light1.on=maybe\""),
     "exercise.toml:9: view \"light 2\": light1.on=\"maybe\" is neither on nor off"},
    {"a value outside its range", "exercise.toml", TomlWithLine(9, "link = \"light4.cutoff=95\""),
     "exercise.toml:9: view \"light 2\": light4.cutoff=\"95\" is outside its range, 0 to 90"},
    {"a pair with no value", "exercise.toml",
     TomlWithLine(9, "link = \"light1.on=off&terms.ambient\""),
     "exercise.toml:9: view \"light 2\": \"terms.ambient\" is not name=value"},
    {"a parameter given twice", "exercise.toml",
     TomlWithLine(9, "link = \"light1.on=off&light1.on=on\""),
     "exercise.toml:9: view \"light 2\": light1.on is given twice"},
    {"the probe in a view", "exercise.toml", TomlWithLine(9, "link = \"probe=0.5,0.5\""),
     "exercise.toml:9: view \"light 2\": \"probe\" is not a parameter"},
    {"no start", "start.glsl", "<none>", "start.glsl:1: cannot be read"},
    {"a block the demo does not have", "start.glsl",
     "\n#beginglsl codeblock calcPhongLightning\n#endglsl\n",
     "start.glsl:2: no block calcPhongLightning in Lumora.glsl or MyShadersDemo.glsl to take the "
     "place of"},
    {"a block not closed", "start.glsl", "#beginglsl codeblock applyTextureMap\nvoid f() {}\n",
     "start.glsl:1: block applyTextureMap has no #endglsl"},
    {"a block inside a block", "start.glsl",
     "#beginglsl codeblock applyTextureMap\n#beginglsl codeblock calcPhongLighting\n#endglsl\n",
     "start.glsl:2: a #beginglsl line inside block applyTextureMap, which has no #endglsl before "
     "it"},
    {"a block with no name", "start.glsl", "#beginglsl codeblock\n#endglsl\n",
     "start.glsl:1: a #beginglsl line needs a type and a block name"},
    {"an end with no block", "reference.glsl", "// fine\n#endglsl\n",
     "reference.glsl:2: an #endglsl line with no block open"},
    {"a block given twice", "reference.glsl", std::string(kGoodStart) + kGoodStart,
     "reference.glsl:6: block applyTextureMap is given twice"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase. Without it, a failure would show the struct's raw bytes instead of the case's name.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the parameter through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in a second Test base. SetUp is inherited, so the
// demo's files are in place for these cases too.
class BrokenExerciseTest : public ExerciseLoadTest,
                           public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenExerciseTest, IsRefusedAtItsLine) {
    const BrokenCase& c = GetParam();
    // The running test is named "IsRefusedAtItsLine/no_title", for example, and the 19 characters
    // cut off are the test's name and the slash, which leaves "broken/no_title". Renaming the test
    // means changing the 19.
    const std::string folder =
        "broken/" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).substr(19);
    WriteFile(folder + "/" + exerciseFileName, kGoodToml);
    WriteFile(folder + "/" + exerciseStartName, kGoodStart);
    // For reference.glsl there is nothing to remove yet on a first run; remove then returns false
    // and doesn't throw.
    std::filesystem::remove(folder + "/" + c.file);
    // A marker is needed because an empty text would still create a file, which is a different
    // case from a missing one.
    if (c.text != "<none>") {
        WriteFile(folder + "/" + c.file, c.text);
    }
    Exercise exercise;
    // A recognisable value set beforehand, so that the last check notices a loader that fills the
    // exercise in before it has accepted the whole folder.
    exercise.title = "kept";
    std::string message;
    EXPECT_FALSE(LoadExercise(folder, exercise, message));
    EXPECT_EQ(message, folder + "/" + c.message);
    EXPECT_EQ(exercise.title, "kept") << "a refused exercise leaves the one given as it was";
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenExerciseTest, ::testing::ValuesIn(brokenCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // GoogleTest allows only letters, digits and underscores in these
                                 // names. The cast is needed because isalnum is undefined for a
                                 // negative char.
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// The good folder of the broken cases loads, with its start laid over the demo's file.
TEST_F(ExerciseLoadTest, TheGoodFolderLoads) {
    // No reference.glsl is written, so the reference texts must be the demo's own.
    WriteFile("good/exercise.toml", kGoodToml);
    WriteFile("good/start.glsl", kGoodStart);
    Exercise exercise;
    std::string message;
    ASSERT_TRUE(LoadExercise("good", exercise, message)) << message;
    EXPECT_EQ(exercise.title, "Diffuse");
    EXPECT_EQ(exercise.hints, std::vector<std::string>{"one"});
    EXPECT_EQ(exercise.tolerance.largestChannelDifference, 2);
    EXPECT_DOUBLE_EQ(exercise.tolerance.shareOfPixels, 0.01);
    ASSERT_EQ(exercise.views.size(), 1u);
    EXPECT_EQ(exercise.views[0].fragment, "light1.on=off");
    const std::string demo = RunFileText(glslFiles[1]);
    EXPECT_EQ(exercise.referenceTexts[1], demo);
    // The start's only block belongs to the second file, so the first must come through unchanged.
    EXPECT_EQ(exercise.startTexts[0], exercise.referenceTexts[0]);
    const size_t begin = demo.find("#beginglsl codeblock applyTextureMap");
    // The 9 is the length of "#endglsl" with its newline, so the span replaced runs from the start
    // of the #beginglsl line to the start of the line after the block.
    const size_t end = demo.find("#endglsl\n", begin) + 9;
    EXPECT_EQ(exercise.startTexts[1],
              std::string(demo).replace(begin, end - begin, std::string(kGoodStart).substr(14)));

    // Over texts given, the blocks are laid over those.
    const std::string given[numGlslFiles] = {
        "// A\n", "// B\n#beginglsl codeblock applyTextureMap\n#endglsl\n"};
    Exercise over;
    ASSERT_TRUE(LoadExerciseOver("good", given, over, message)) << message;
    EXPECT_EQ(over.startTexts[0], given[0]);
    // Text outside the block stays, here "// B\n", while the comment above the block in start.glsl
    // isn't carried over.
    EXPECT_EQ(over.startTexts[1], "// B\n" + std::string(kGoodStart).substr(14));
    EXPECT_EQ(over.referenceTexts[1], given[1]);
}

}  // namespace
