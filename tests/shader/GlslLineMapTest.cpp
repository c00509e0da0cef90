// GlslLineMap on small texts: where a line of a joined shader is in the files, which lines of
// a compiler's log name one, and a rebuild's messages with their lines placed in the files.
#include "shader/GlslLineMap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Two files: a vertex shader of two lines and a code block of three in the first, after a
// line of commentary; a block of one line in the second; and, left out of the map, a block of
// a repeated name and one left open at the end.
GlslLineMap TwoFiles() {
    GlslLineMap map;
    map.AddFile("A.glsl",
                "// commentary\n#beginglsl vertexshader v\nv1\nv2\n#endglsl\n"
                "#beginglsl codeblock c\nc1\nc2\nc3\n#endglsl\n");
    // The first block mixes a digit after the directive, capitals, extra spaces, CRLF line ends, a
    // tab and a trailing mark, and must still be read as block t. The second v must not replace
    // the one of A.glsl, and the last block has no #endglsl before the text ends.
    map.AddFile("B.glsl",
                "#beginglsl2 CodeBlock  t \r\nt1\r\n\t#endglsl!\r\n"
                "#beginglsl codeblock v\nrepeated\n#endglsl\n#beginglsl codeblock open\nx\n");
    return map;
}

}  // namespace

TEST(GlslLineMap, FindsEachLineOfAJoinedShaderInItsFile) {
    const GlslLineMap map = TwoFiles();
    const struct {
        const char* name;
        std::vector<std::string> names;
        int joinedLine;
        std::optional<GlslLineMap::Place> place;
    } cases[] = {
        {"a line of the first block", {"v", "c", "t"}, 2, GlslLineMap::Place{"A.glsl", 4}},
        {"the first line of the second block", {"v", "c", "t"}, 3, GlslLineMap::Place{"A.glsl", 7}},
        {"a block of the other file", {"v", "c", "t"}, 6, GlslLineMap::Place{"B.glsl", 2}},
        {"the blocks in the order named", {"t", "c"}, 2, GlslLineMap::Place{"A.glsl", 7}},
        {"past the end: the last block's last line",
         {"v", "c"},
         40,
         GlslLineMap::Place{"A.glsl", 9}},
        {"line 0: the first line", {"c"}, 0, GlslLineMap::Place{"A.glsl", 7}},
        {"a name the map does not know is left out",
         {"nothing", "c"},
         1,
         GlslLineMap::Place{"A.glsl", 7}},
        {"a repeated name keeps its first place", {"v"}, 1, GlslLineMap::Place{"A.glsl", 3}},
        {"a block left open is none", {"open"}, 1, std::nullopt},
        {"no name known", {"nothing"}, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<GlslLineMap::Place> place = map.Find(c.names, c.joinedLine);
        // Both sides must agree before either is read: this fatal check ends the test at a
        // mismatch, so the expected place below is not dereferenced when it is empty.
        ASSERT_EQ(place.has_value(), c.place.has_value());
        if (place) {
            EXPECT_EQ(place->file, c.place->file);
            EXPECT_EQ(place->line, c.place->line);
        }
    }
}

// The number wanted is the one after the first colon, whatever stands before it: 1:12: gives 12. A
// result of 0 means that the log line names no line, as when the bracketed column is not closed or
// no colon follows the place.
TEST(GlslLineMap, ReadsTheLineALogLineNames) {
    const struct {
        const char* logLine;
        int joinedLine;
    } cases[] = {
        {"0:166(22): error: `nDotLL' undeclared", 166},  // Mesa
        {"ERROR: 0:173: 'x' : syntax error", 173},       // ANGLE
        {"  warning: 0:4: unused", 4},                   // in any letter case
        {"WARNING: 1:12: x", 12},
        {"0:166(22) error: no colon after the place", 0},
        {"0:166(: error", 0},
        {"error: no place at all", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlslLineMap::JoinedLineOf(c.logLine), c.joinedLine) << c.logLine;
    }
}

TEST(GlslLineMap, PlacesTheLogOfEachFailedCompileAtTheFilesLines) {
    const GlslLineMap map = TwoFiles();
    // The same block failing in two shaders gives the same lines twice; a line of the log
    // that names no line stays as it is.
    const std::string messages =
        "GlShaderMgr compilation::Shader compilation failed!\n"
        "0:3(5): error: `x' undeclared\n"
        "0:6(1): error: syntax error\n"
        "\n"
        "   Above errors from compiling: v, c, t.\n"
        "GlShaderMgr compilation::Shader compilation failed!\n"
        "0:3(5): error: `x' undeclared\n"
        "error: something without a line\n"
        "\n"
        "   Above errors from compiling: v, c.\n"
        "GlShaderMgr::check_ok_to_link: Shader is not valid or did not compile. \n";
    const GlslLineMap::Located located = map.Locate(messages);
    EXPECT_EQ(located.lines,
              "A.glsl:7: 0:3(5): error: `x' undeclared\n"
              "B.glsl:2: 0:6(1): error: syntax error\n");
    // The summary keeps the unplaced lines too, in their first order, but drops blank lines and
    // any line already given, such as the second compile's heading.
    EXPECT_EQ(located.summary,
              "GlShaderMgr compilation::Shader compilation failed!\n"
              "A.glsl:7: 0:3(5): error: `x' undeclared\n"
              "B.glsl:2: 0:6(1): error: syntax error\n"
              "   Above errors from compiling: v, c, t.\n"
              "error: something without a line\n"
              "   Above errors from compiling: v, c.\n"
              "GlShaderMgr::check_ok_to_link: Shader is not valid or did not compile. \n");
    // The lines list holds only lines of compiler logs that were given a place, so it stays empty
    // here. The diagnostics do take the place from such a message, as the last test checks.
    EXPECT_EQ(map.Locate("GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.\n"
                         "     Error on line 1 of B.glsl.\n")
                  .lines,
              "")
        << "a loader's message names its line itself";
}

// A directive with a type but no name counts as nameless, and so does one followed only by spaces.
// The place is the directive's own line, in the order the files were added; the named block c is
// not listed, although it is empty.
TEST(GlslLineMap, NamesTheLinesThatOpenABlockWithoutAName) {
    GlslLineMap map;
    map.AddFile("A.glsl",
                "#beginglsl vertexshader\nv\n#endglsl\n#beginglsl codeblock c\n#endglsl\n");
    map.AddFile("B.glsl", "\n\n#beginglsl   \n#endglsl\n");
    const std::vector<GlslLineMap::Place> expected = {{"A.glsl", 1}, {"B.glsl", 3}};
    EXPECT_EQ(map.NamelessBlocks(), expected);
}

// The list of a rebuild's messages, as the error overlay and the page's editor show it.
TEST(GlslLineMap, ListsEachMessageAtItsPlaceInTheFilesOnce) {
    using Severity = GlslDiagnostic::Severity;
    const GlslLineMap map = TwoFiles();
    // Wraps a log as one failed compile, with the closing list of names that Locate needs to place
    // its lines.
    const auto compiled = [](const std::string& log, const std::string& names = "v, c, t") {
        return "GlShaderMgr compilation::Shader compilation failed!\n" + log +
               "\n\n   Above errors from compiling: " + names + ".\n";
    };
    // Shared by the message given and the diagnostic expected, so that the two texts cannot drift
    // apart.
    const char kEndglsl[] = "GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.";
    const struct {
        const char* name;
        std::string messages;
        std::vector<GlslDiagnostic> expected;
    } cases[] = {
        {"as ANGLE writes a line",
         compiled("ERROR: 0:2: 'x' : syntax error"),
         {{"A.glsl", 4, Severity::Error, "ERROR: 0:2: 'x' : syntax error", "v"}}},
        {"as Mesa writes it",
         compiled("0:6(12): error: x"),
         {{"B.glsl", 2, Severity::Error, "0:6(12): error: x", "t"}}},
        {"a warning, past the end",
         compiled("WARNING: 0:40: x"),
         {{"B.glsl", 2, Severity::Warning, "WARNING: 0:40: x", "t"}}},
        {"a warning as Mesa writes it",
         compiled("0:3(1): warning: x"),
         {{"A.glsl", 7, Severity::Warning, "0:3(1): warning: x", "c"}}},
        {"one entry for the same line of two shaders",
         compiled("0:3(1): error: x") + compiled("0:3(1): error: x", "v, c"),
         {{"A.glsl", 7, Severity::Error, "0:3(1): error: x", "c"}}},
        {"the loader names file and line",
         std::string(kEndglsl) + "\n     Error on line 3 of B.glsl.\n",
         {{"B.glsl", 3, Severity::Error, kEndglsl, ""}}},
        {"a file the map does not know is no place",
         std::string(kEndglsl) + "\n     Error on line 3 of C.glsl.\n",
         {{"", 0, Severity::Error, kEndglsl, ""},
          {"", 0, Severity::Error, "Error on line 3 of C.glsl.", ""}}},
        {"a log line of blocks the map does not know names no file",
         compiled("0:3(1): error: x", "unknown"),
         {{"", 0, Severity::Error, "0:3(1): error: x", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares whole lists, so a surplus entry or a changed order fails as well.
        EXPECT_EQ(map.Locate(c.messages).diagnostics, c.expected);
    }
}
