// The reading of a class's submissions, without OpenGL: which text is refused and why, and
// which file a submission stands for.
#include "grader/SubmissionFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks how the grader takes in GLSL text and submissions, using small files written under the
// working directory. One test passes byte strings straight to RefusalOfText; the other two write
// files and then call ReadSubmission, one of them on the paths ListSubmissions returns. A refusal
// is compared word for word, and an empty one means the input was taken.
struct TextCase {
    const char* what;
    std::string bytes;
    std::string refusal;  // "" for text that is taken
};

TEST(RefusalOfText, TakesUtf8TextAndNamesTheFirstByteOfAnythingElse) {
    // Byte positions in the messages count from 0 and name where the bad sequence starts, not
    // where it breaks: in "a\xED\xA0\x80" the lead byte ED is at 1, so byte 1 is expected. The NUL
    // case passes its length, 5, because a string built from the bare literal would end at "ab".
    const TextCase cases[] = {
        {"plain GLSL", "void main() {}\n", ""},
        {"accents, a sign and a symbol of four bytes",
         "// caf\xC3\xA9 \xE2\x88\x9A \xF0\x9F\x98\x80\n", ""},
        {"a NUL", std::string("ab\0cd", 5), "f holds a NUL byte at byte 2: it is no text file"},
        {"a stray continuation byte", "ab\x80", "f is not UTF-8 text (byte 2): a binary file?"},
        {"a sequence cut short at the end", "ab\xC3",
         "f is not UTF-8 text (byte 2): a binary file?"},
        {"an overlong slash", "a\xC0\xAF", "f is not UTF-8 text (byte 1): a binary file?"},
        {"a surrogate", "a\xED\xA0\x80", "f is not UTF-8 text (byte 1): a binary file?"},
        {"past U+10FFFF", "a\xF4\x90\x80\x80", "f is not UTF-8 text (byte 1): a binary file?"},
        {"Latin-1", "caf\xE9 ", "f is not UTF-8 text (byte 3): a binary file?"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(RefusalOfText("f", c.bytes), c.refusal) << c.what;
    }
}

void Write(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next call reads it. Binary mode keeps the byte count exact, which the size test relies on.
    std::ofstream(path, std::ios::binary) << text;
}

// A file stands for the demo's file its name ends in; a folder for what it holds; the rest
// stays the exercise's start.
TEST(ReadSubmission, TakesEachFileForTheDemoFileItsNameEndsIn) {
    // Clears what an earlier run left, since an extra entry would change the list's size and
    // order.
    fs::remove_all("class");
    fs::create_directories("class/ana");
    Write("class/ana/MyShadersDemo.glsl", "ana's textures");
    Write("class/ana/notes.txt", "ignored");
    Write("class/ben-Lumora.glsl", "ben's lighting");
    Write("class/cy_MyShadersDemo.glsl", "cy's textures");
    Write("class/dee.glsl", "which file?");
    fs::create_directories("class/eve");
    Write("class/.hidden-Lumora.glsl", "not a submission");

    const std::vector<Submission> list = ListSubmissions("class");
    // Six entries were written and the hidden one must not be listed. A fatal check, because the
    // loop below indexes expected by the list's positions.
    ASSERT_EQ(list.size(), 5u);
    struct Expected {
        const char* student;
        bool read;
        const char* lumora;
        const char* shaders;
        const char* refusal;
    };
    // Rows are matched by index, so they also fix the order of the list. A refused file keeps its
    // full name as the student, as "dee.glsl" does.
    const Expected expected[] = {
        {"ana", true, "start L", "ana's textures", ""},
        {"ben", true, "ben's lighting", "start M", ""},
        {"cy", true, "start L", "cy's textures", ""},
        {"dee.glsl", false, "start L", "start M",
         "dee.glsl is none of the demo's GLSL files: name it ...-Lumora.glsl or "
         "...-MyShadersDemo.glsl"},
        {"eve", false, "start L", "start M",
         "the folder holds neither Lumora.glsl nor MyShadersDemo.glsl"},
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].path);
        EXPECT_EQ(list[i].student, expected[i].student);
        // Fresh start texts for each submission, so a text that should stay untouched shows up as
        // "start L" or "start M".
        std::string texts[numGlslFiles] = {"start L", "start M"};
        std::string refusal;
        EXPECT_EQ(ReadSubmission(list[i].path, texts, refusal), expected[i].read);
        EXPECT_EQ(texts[0], expected[i].lumora);
        EXPECT_EQ(texts[1], expected[i].shaders);
        EXPECT_EQ(refusal, expected[i].refusal);
    }
}

// A file one byte over the demo's bound is refused without being read; one at the bound is read.
TEST(ReadSubmission, RefusesAFileOverTheDemosBound) {
    fs::remove_all("big");
    fs::create_directories("big");
    // 1024 * 1024 is 1048576 bytes, the largest size taken; the next file has 1048577.
    Write("big/at-Lumora.glsl", std::string(1024 * 1024, ' '));
    Write("big/over-Lumora.glsl", std::string(1024 * 1024 + 1, ' '));
    std::string texts[numGlslFiles];
    std::string refusal;
    EXPECT_TRUE(ReadSubmission("big/at-Lumora.glsl", texts, refusal)) << refusal;
    EXPECT_EQ(texts[0].size(), 1024u * 1024);
    EXPECT_FALSE(ReadSubmission("big/over-Lumora.glsl", texts, refusal));
    EXPECT_EQ(
        refusal,
        "over-Lumora.glsl is too large: 1048577 bytes, more than the 1048576 a GLSL file may hold");
}

}  // namespace
