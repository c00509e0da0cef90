// GlShaderMgr: reads GLSL code blocks from block-structured files, compiles shaders from
// lists of blocks and links programs, reporting every failure on standard error.
//
// A shader source file is plain text read line by line. A line whose first word starts with
// "#beginglsl" opens a block: its second word is the type word (vertexshader, fragmentshader,
// geometryshader or codeblock, in any letter case) and its third word the block name (case
// kept). The lines up to the next line whose first word starts with "#endglsl" are the block's
// text. Lines outside blocks are commentary. Block names are unique across all files loaded.
//
// A shader is compiled from one or several blocks: exactly one of them gives the shader type,
// the others are code blocks of shared declarations and functions. Their texts reach OpenGL in
// the order the names are given.
//
// Everything is static: one manager per process, used without an instance. Its store only
// grows; the shaders and programs it makes live until the context goes away. Failures are
// never fatal: each function prints why and returns false or 0.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <string>
#include <vector>

class GlShaderMgr {
  public:
    // A block's type is its index in typeNames; the first three are also the index into
    // glShaderTypes.
    enum BlockType { VertexShader = 0, FragmentShader = 1, GeometryShader = 2, CodeBlock = 3 };

    // One entry of the block store.
    struct ShaderRecord {
        BlockType type;
        // As written in the file. Empty for the records of shaders compiled from several
        // blocks, which are kept only to account for every shader object made.
        std::string name;
        // Every text line of the block, its line end removed, followed by one '\n'.
        std::string source;
        // The shader compiled from this block alone (0 until then), reused on later requests.
        GLuint shader;
    };

    // The most bytes a shader source file may hold, on the desktop as in the page's editor:
    // the shipped files hold about 15,000, and a file of 1 MiB still compiles in a moment.
    static constexpr std::size_t maxSourceBytes = 1024 * 1024;

    // Reads every block of a file into the store. True when the whole file was read without
    // error and registered at least one block. A failed read keeps what it registered so far.
    static bool LoadShaderSource(const char* filename);
    // Reads the whole of `filename`, a regular file of at most maxSourceBytes, into `text`:
    // what LoadShaderSource does before it reads the blocks. False, after saying why, for any
    // other file; `text` is then empty.
    static bool ReadShaderSource(const char* filename, std::string& text);
    // The same for `text`, the contents of the file `filename` already read (the messages
    // name that file): what LoadShaderSource does once it has read the file.
    static bool LoadShaderText(const char* filename, const std::string& text);
    // Empties the block store, so that edited files can be read again under the same block
    // names. The shaders and programs made so far stay with whoever holds them.
    static void ForgetBlocks();
    // Exchanges the block store with `blocks`: edited files are read into an empty store, and
    // the blocks of the programs drawn are put back when the new ones do not build.
    static void SwapBlocks(std::vector<ShaderRecord>& blocks);
    // Compiles one shader from `count` blocks named in `names`; 0 on any failure.
    static GLuint CompileShader(int count, const char* const* names);
    // Links `count` compiled shaders of distinct types into a program; 0 on any failure.
    static GLuint LinkProgram(int count, const GLuint* shaders);

    // Read-only views of the store and of the programs linked so far, in order of creation.
    static const std::vector<ShaderRecord>& Records();
    static const std::vector<GLuint>& Programs();
    // What the manager has written on standard error since the last call, as written: for a
    // window that shows it too.
    static std::string TakeMessages();
    // Writes `text` on standard error and keeps it for TakeMessages: every message of the
    // manager goes through here.
    static void Say(const std::string& text);
    // While one lives, the manager says nothing at all: for programs built ahead of their
    // use, whose faults are said when they are used and built again.
    class Silence {
      public:
        Silence() { silent = true; }
        ~Silence() { silent = false; }
        Silence(const Silence&) = delete;
        Silence& operator=(const Silence&) = delete;
    };

  private:
    // Validates the type word (lower-cased in place, A to Z only) and the name, then appends
    // an empty record of that type. Both are compared and kept byte for byte, a zero byte
    // included.
    static bool AllocateShdrInfo(std::string& typeWord, const std::string& blockName);
    // `shader` when it is a shader object that compiled; otherwise 0 after printing why.
    static GLuint check_compile_ok(GLuint shader);
    // True when every shader compiled and no two share a shader type.
    static bool check_ok_to_link(int count, const GLuint* shaders);
    // Position of the first record whose name equals `name` exactly, or -1.
    static int FindRecord(const std::string& name);

    static std::vector<ShaderRecord> records;
    static std::vector<GLuint> programs;
    static std::string messages;  // since the last TakeMessages
    static bool silent;           // while a Silence lives
    static const char* const typeNames[4];
    static const GLenum glShaderTypes[3];
};
