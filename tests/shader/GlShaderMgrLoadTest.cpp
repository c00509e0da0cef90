// Reading shader source files into GlShaderMgr's block store: results, messages and blocks.
//
// No OpenGL here: reading a file never calls it. The store is one per process and only
// grows, so every case uses block names of its own and inspects only the records its call
// appended.
#include "shader/GlShaderMgr.h"

#include <gtest/gtest.h>
#include <sys/stat.h>  // mkfifo, mkdir: files that are not regular files

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/CaptureOutput.h"
#include "support/FifoWriterStandIn.h"
#include "support/WithoutPrivileges.h"

using namespace std::string_literals;

namespace {

using Mgr = GlShaderMgr;

struct Block {
    Mgr::BlockType type;
    std::string name;
    std::string source;
};

struct LoadResult {
    bool ok;
    std::string err;
    std::vector<Mgr::ShaderRecord> added;  // the records appended by the call
};

// Binary mode, so that carriage returns and a missing last newline reach the file as given.
void WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary);
    file << contents;
}

LoadResult Load(const std::string& path) {
    const std::size_t before = Mgr::Records().size();
    LoadResult result{};
    result.err = CaptureOutput([&] { result.ok = Mgr::LoadShaderSource(path.c_str()); }).err;
    const std::vector<Mgr::ShaderRecord>& records = Mgr::Records();
    result.added.assign(records.begin() + static_cast<std::ptrdiff_t>(before), records.end());
    return result;
}

void ExpectBlocks(const std::vector<Mgr::ShaderRecord>& added, const std::vector<Block>& blocks) {
    ASSERT_EQ(added.size(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE("block " + std::to_string(i));
        EXPECT_EQ(added[i].type, blocks[i].type);
        EXPECT_EQ(added[i].name, blocks[i].name);
        EXPECT_EQ(added[i].source, blocks[i].source);
        EXPECT_EQ(added[i].shader, 0u);
    }
}

struct LoadCase {
    const char* label;
    std::string filename;
    std::optional<std::string> contents;  // none: the file is not written
    bool ok;
    std::string err;
    std::vector<Block> blocks;
};

}  // namespace

// The cases run in order: the nameless duplicate needs the nameless block registered before
// it, and the second of the two Lumora-like files needs the first.
TEST(LoadShaderSource, EachFileGivesItsResultMessagesAndBlocks) {
    const std::vector<LoadCase> cases = {
        {"empty file",
         "empty.glsl",
         "",
         false,
         "GlShaderMgr::LoadShaderSource: File contained no #beginglsl line!\n"
         "     Error on line 1 of empty.glsl.\n",
         {}},
        {"comments only",
         "comments.glsl",
         "// lighting shaders\n"
         "\n"
         "   # not a keyword\n"
         "// #beginglsl codeblock comments_notABlock\n",
         false,
         "GlShaderMgr::LoadShaderSource: File contained no #beginglsl line!\n"
         "     Error on line 5 of comments.glsl.\n",
         {}},
        {"blank and indented lines are kept verbatim",
         "verbatim.glsl",
         "// commentary before the blocks\n"
         "#beginglsl vertexshader verbatim_vertex further words ignored\n"
         "#version 330 core\n"
         "\n"
         "    int indented;\n"
         "\tint tabbed;\n"
         "   \n"
         "  #endglsl -- end of the vertex shader\n"
         "commentary between blocks\n"
         "\t#beginglsl codeblock verbatim_empty\n"
         "#endglsl\n"
         "trailing commentary\n",
         true,
         "",
         {{Mgr::VertexShader, "verbatim_vertex",
           "#version 330 core\n\n    int indented;\n\tint tabbed;\n   \n"},
          {Mgr::CodeBlock, "verbatim_empty", ""}}},
        {"CRLF line ends: only the one carriage return right before a newline goes",
         "crlf.glsl",
         "#beginglsl codeblock crlf_block\r\n"
         "int a;\r\n"
         "\r\n"
         "mid\rline\r\n"
         "two\r\r\n"
         "#endglsl\r\n",
         true,
         "",
         {{Mgr::CodeBlock, "crlf_block", "int a;\n\nmid\rline\ntwo\r\n"}}},
        // No newline follows the last line's carriage return, so it is part of the line.
        {"carriage return ending a last line without a newline",
         "crEof.glsl",
         "#beginglsl codeblock crEof_block\r\n"
         "int last;\r",
         false,
         "GlShaderMgr::LoadShaderSource: Unexpected EOF encountered, missing #endglsl.\n"
         "     Error on line 3 of crEof.glsl.\n",
         {{Mgr::CodeBlock, "crEof_block", "int last;\r\n"}}},
        {"last line without newline",
         "nonewline.glsl",
         "#beginglsl fragmentshader nonewline_block\n"
         "void main() {}\n"
         "#endglsl",
         true,
         "",
         {{Mgr::FragmentShader, "nonewline_block", "void main() {}\n"}}},
        {"type words in any letter case",
         "typecase.glsl",
         "#beginglsl VertexShader typecase_V\n#endglsl\n"
         "#beginglsl FRAGMENTSHADER typecase_F\n#endglsl\n"
         "#beginglsl geometryShader typecase_G\n#endglsl\n"
         "#beginglsl CodeBlock typecase_C\n#endglsl\n",
         true,
         "",
         {{Mgr::VertexShader, "typecase_V", ""},
          {Mgr::FragmentShader, "typecase_F", ""},
          {Mgr::GeometryShader, "typecase_G", ""},
          {Mgr::CodeBlock, "typecase_C", ""}}},
        {"upper-case keywords are text",
         "kwcase.glsl",
         "#BEGINGLSL codeblock kwcase_outside\n"
         "#EndGlsl\n"
         "#beginglsl codeblock kwcase_block\n"
         "#BeginGLSL codeblock kwcase_inner\n"
         "#ENDGLSL\n"
         "#endglsl\n",
         true,
         "",
         {{Mgr::CodeBlock, "kwcase_block", "#BeginGLSL codeblock kwcase_inner\n#ENDGLSL\n"}}},
        {"characters joined to a keyword are ignored",
         "joined.glsl",
         "#beginglsl_notes codeblock joined_first\n"
         "text\n"
         "#endglsl--end of notes\n"
         "#begingls codeblock joined_tooShort\n"
         "#endgls too short as well\n"
         "x#beginglsl is no keyword\n"
         "#beginglsl2 vertexshader joined_second\n"
         "#endglslX\n",
         true,
         "",
         {{Mgr::CodeBlock, "joined_first", "text\n"}, {Mgr::VertexShader, "joined_second", ""}}},
        {"begin inside a block",
         "nested.glsl",
         "#beginglsl codeblock nested_outer\n"
         "int a;\n"
         "#beginglsl codeblock nested_inner\n"
         "#endglsl\n",
         false,
         "GlShaderMgr::LoadShaderSource: Unexpected #beginglsl while reading source code.\n"
         "     Error on line 3 of nested.glsl.\n",
         {{Mgr::CodeBlock, "nested_outer", "int a;\n"}}},
        {"end outside a block",
         "stray.glsl",
         "#beginglsl codeblock stray_first\n"
         "#endglsl\n"
         "\n"
         "   #endglsl\n"
         "#beginglsl codeblock stray_unread\n"
         "#endglsl\n",
         false,
         "GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.\n"
         "     Error on line 4 of stray.glsl.\n",
         {{Mgr::CodeBlock, "stray_first", ""}}},
        {"end of file inside a block",
         "unclosed.glsl",
         "#beginglsl fragmentshader unclosed_block\n"
         "void main() {}\n"
         "  int last;",
         false,
         "GlShaderMgr::LoadShaderSource: Unexpected EOF encountered, missing #endglsl.\n"
         "     Error on line 4 of unclosed.glsl.\n",
         {{Mgr::FragmentShader, "unclosed_block", "void main() {}\n  int last;\n"}}},
        {"missing type word",
         "notype.glsl",
         "// a block without a type\n"
         "#beginglsl\n"
         "#endglsl\n",
         false,
         "GlShaderMgr::AllocateShdrInfo: Invalid shader type name `'.\n"
         "     Error on line 2 of notype.glsl.\n",
         {}},
        {"invalid type is reported before a duplicate name",
         "badtype.glsl",
         "#beginglsl codeblock badtype_block\n"
         "#endglsl\n"
         "#beginglsl PixelShader badtype_block\n",
         false,
         "GlShaderMgr::AllocateShdrInfo: Invalid shader type name `pixelshader'.\n"
         "     Error on line 3 of badtype.glsl.\n",
         {{Mgr::CodeBlock, "badtype_block", ""}}},
        {"only A to Z are lower-cased",
         "nonascii.glsl",
         "#beginglsl CODEBLOCK\xC3\x84 nonascii_block\n",
         false,
         "GlShaderMgr::AllocateShdrInfo: Invalid shader type name `codeblock\xC3\x84'.\n"
         "     Error on line 1 of nonascii.glsl.\n",
         {}},
        // Names and type words are strings of bytes: a zero byte neither ends them nor is
        // dropped, and the message shows the word as it is.
        {"zero byte in a block name",
         "zeroname.glsl",
         "#beginglsl codeblock zero\0name\n"
         "int a;\n"
         "#endglsl\n"
         "#beginglsl codeblock zero\n"
         "#endglsl\n"s,
         true,
         "",
         {{Mgr::CodeBlock, "zero\0name"s, "int a;\n"}, {Mgr::CodeBlock, "zero", ""}}},
        {"zero byte in a type word",
         "zerotype.glsl",
         "#beginglsl vertexshader\0junk zerotype_block\n"
         "#endglsl\n"s,
         false,
         "GlShaderMgr::AllocateShdrInfo: Invalid shader type name `vertexshader\0junk'.\n"
         "     Error on line 1 of zerotype.glsl.\n"s,
         {}},
        {"missing name gives a nameless block",
         "noname.glsl",
         "#beginglsl codeblock   \n"
         "int shared;\n"
         "#endglsl\n",
         true,
         "",
         {{Mgr::CodeBlock, "", "int shared;\n"}}},
        {"a second nameless block is a duplicate",
         "noname2.glsl",
         "#beginglsl vertexshader\n"
         "#endglsl\n",
         false,
         "GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `'.\n"
         "     Error on line 1 of noname2.glsl.\n",
         {}},
        {"duplicate in one file; names are case-sensitive",
         "dupsame.glsl",
         "#beginglsl codeblock dupsame_block\n#endglsl\n"
         "#beginglsl codeblock dupsame_Block\n#endglsl\n"
         "#beginglsl vertexshader dupsame_block\n#endglsl\n",
         false,
         "GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `dupsame_block'.\n"
         "     Error on line 5 of dupsame.glsl.\n",
         {{Mgr::CodeBlock, "dupsame_block", ""}, {Mgr::CodeBlock, "dupsame_Block", ""}}},
        {"first of two files",
         "lumoraLike.glsl",
         "#beginglsl codeblock twofiles_lighting\n"
         "vec3 light();\n"
         "#endglsl\n",
         true,
         "",
         {{Mgr::CodeBlock, "twofiles_lighting", "vec3 light();\n"}}},
        {"second file repeats a name of the first",
         "demoLike.glsl",
         "// demo shaders\n"
         "#beginglsl vertexshader twofiles_vertex\n"
         "void main() {}\n"
         "#endglsl\n"
         "\n"
         "#beginglsl codeblock twofiles_lighting\n"
         "#endglsl\n",
         false,
         "GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `twofiles_lighting'.\n"
         "     Error on line 6 of demoLike.glsl.\n",
         {{Mgr::VertexShader, "twofiles_vertex", "void main() {}\n"}}},
        // The driver would take the text up to the zero byte only, and point its message at
        // the end of the shader; the block before the line is kept, as on every failed read.
        {"zero byte in a block's text",
         "zerotext.glsl",
         "#beginglsl codeblock zerotext_block\n"
         "int a;\n"
         "int\0 b;\n"
         "#endglsl\n"s,
         false,
         "GlShaderMgr::LoadShaderSource: A NUL byte in a code block, which GLSL text may not "
         "hold.\n"
         "     Error on line 3 of zerotext.glsl.\n",
         {{Mgr::CodeBlock, "zerotext_block", "int a;\n"}}},
        // The limit itself is taken; one byte more is refused before a byte is read.
        {"a file of the largest size",
         "largest.glsl",
         "#beginglsl codeblock largest_block\n#endglsl\n" + std::string(1048576 - 45, '/') + "\n",
         true,
         "",
         {{Mgr::CodeBlock, "largest_block", ""}}},
        {"a file one byte too big",
         "toobig.glsl",
         "#beginglsl codeblock toobig_block\n#endglsl\n" + std::string(1048576 - 43, '/') + "\n",
         false,
         "GlShaderMgr::LoadShaderSource: toobig.glsl holds 1,048,577 bytes, more than the "
         "1,048,576 (1 MiB) a shader source file may hold; it is not read.\n",
         {}},
        {"missing file",
         "no/such/dir/missing.glsl",
         std::nullopt,
         false,
         "GlShaderMgr::LoadShaderSource: Failed to open shader source file "
         "no/such/dir/missing.glsl.\n"
         "GlShaderMgr::LoadShaderSource: no/such/dir/missing.glsl: No such file or directory.\n",
         {}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.contents) {
            WriteFile(c.filename, *c.contents);
        }
        const LoadResult result = Load(c.filename);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.err, c.err);
        ExpectBlocks(result.added, c.blocks);
    }
}

// The open-block state belongs to one call: lines of the next file never join a block that
// the previous file left open, and its end line finds no block to close.
TEST(LoadShaderSource, BlockLeftOpenDoesNotContinueIntoTheNextFile) {
    WriteFile("open.glsl", "#beginglsl codeblock open_block\nint kept;\n");
    ASSERT_FALSE(Load("open.glsl").ok);
    WriteFile("next.glsl", "int more;\n#endglsl\n");

    const LoadResult next = Load("next.glsl");

    EXPECT_FALSE(next.ok);
    EXPECT_EQ(next.err,
              "GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.\n"
              "     Error on line 2 of next.glsl.\n");
    EXPECT_TRUE(next.added.empty());
    const Mgr::ShaderRecord& open = Mgr::Records().back();
    EXPECT_EQ(open.name, "open_block");
    EXPECT_EQ(open.source, "int kept;\n");
}

// Only a regular file is read. A named pipe would make the open wait for a writer for good,
// and a directory or a device is no source file: each is a file that cannot be opened.
TEST(LoadShaderSource, AnythingButARegularFileCannotBeOpened) {
    std::remove("fifo.glsl");
    ASSERT_EQ(mkfifo("fifo.glsl", 0600), 0);
    const bool haveDirectory = mkdir("directory.glsl", 0700) == 0 || errno == EEXIST;
    ASSERT_TRUE(haveDirectory);
    const FifoWriterStandIn writer("fifo.glsl");

    const struct {
        std::string name;
        std::string why;
    } cases[] = {
        {"fifo.glsl", "Not a regular file"},
        {"directory.glsl", "Is a directory"},
        {"/dev/null", "Not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = Load(c.name);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.err, "GlShaderMgr::LoadShaderSource: Failed to open shader source file " +
                                  c.name + ".\n" + "GlShaderMgr::LoadShaderSource: " + c.name +
                                  ": " + c.why + ".\n");
        EXPECT_TRUE(result.added.empty());
    }
    EXPECT_EQ(writer.WriteEndsOpened(), 0) << "the open of the pipe waited for a writer";
    std::remove("fifo.glsl");
}

// A file that is there but may not be read, or that sits in a folder that may not be
// searched (the run folder after chmod 000), is told from a missing one by the reason on the
// line after the message. Root would read both, so they are read by a process that is not.
TEST(LoadShaderSource, AnUnreadableFileIsReportedWithTheReason) {
    const struct {
        const char* label;
        const char* locked;  // made mode 000
    } cases[] = {
        {"the file may not be read", "shut/locked.glsl"},
        {"its folder may not be searched", "shut"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string err = RunWithoutPrivileges([&] {
            mkdir("shut", 0700);
            WriteFile("shut/locked.glsl", "#beginglsl codeblock locked_block\n#endglsl\n");
            chmod(c.locked, 0);
            const LoadResult result = Load("shut/locked.glsl");
            chmod(c.locked, 0700);
            return std::string(result.ok ? "read; " : "") + result.err;
        });
        EXPECT_EQ(err,
                  "GlShaderMgr::LoadShaderSource: Failed to open shader source file "
                  "shut/locked.glsl.\n"
                  "GlShaderMgr::LoadShaderSource: shut/locked.glsl: Permission denied.\n");
    }
}
