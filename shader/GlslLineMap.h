// GlslLineMap: where a line of a shader joined from code blocks is in the GLSL files.
//
// A compiler numbers the lines of the text it was given, and the shader manager gives it the
// blocks of a shader joined in the order they are named: its line 166 may be a file's line
// 254. The map finds each block in the files' texts as the shader manager reads them
// (GlslBlockLine.h): a block's first text line is the line after its "#beginglsl" line, and
// it has as many lines as there are before its "#endglsl" line. Line numbers count from 1.
// No OpenGL here: the desktop and the page's editor both find their lines with it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shader/GlslDiagnostic.h"

class GlslLineMap {
  public:
    struct Place {
        std::string file;
        int line = 0;
        bool operator==(const Place& other) const {
            return file == other.file && line == other.line;
        }
    };

    // What the log lines of a rebuild's messages point at (Locate).
    struct Located {
        // Each log line that names a line of a joined shader, once, after the place it names:
        // "Lumora.glsl:254: 0:166(22): error: ..." and a newline.
        std::string lines;
        // The messages with those lines in place of the log lines they came from, each line
        // once and no blank line: what a window has room for.
        std::string summary;
        // The same as data, for a window to show: each placed log line once, at its place,
        // with its block; a loader's message at the line of a file it names ("Error on line
        // 3 of B.glsl."); every other line with no file, but the "Shader compilation failed!"
        // and "Above errors from compiling" lines, whose news the placed lines carry.
        std::vector<GlslDiagnostic> diagnostics;
    };

    // Adds the blocks of `text`, the contents of `file`. A name already known keeps its place,
    // as the shader manager refuses a second block of one name; a block left open at the end
    // of the text is none.
    void AddFile(const std::string& file, const std::string& text);

    // The place of line `joinedLine` of the shader joined from the blocks `names`, the names
    // the map does not know left out; a line past the end is the last block's last line, and
    // one before the first the first line. None when the map knows none of the names.
    std::optional<Place> Find(const std::vector<std::string>& names, int joinedLine) const;

    // The lines that open a block with no name ("#beginglsl vertexshader"): no shader can name
    // such a block, so it is a fault of the file.
    const std::vector<Place>& NamelessBlocks() const { return nameless_; }

    // Reads the shader manager's messages of one rebuild: the compiler's log after each
    // "Shader compilation failed!", up to the "Above errors from compiling: <names>." line,
    // and the line each log line names ("0:166(22): error: ..." as Mesa writes it, "ERROR:
    // 0:166: ..." as ANGLE does).
    Located Locate(const std::string& messages) const;

    // The joined shader's line that a compiler's log line names; 0 for a line that names none.
    static int JoinedLineOf(const std::string& logLine);
    // A warning when the log line says so ("WARNING: 0:4: ...", "0:4(1): warning: ..."); else
    // an error.
    static GlslDiagnostic::Severity SeverityOf(const std::string& logLine);

  private:
    struct Block {
        std::string file;
        int firstLine = 0;
        int lineCount = 0;
    };
    // Find, with the name of the block the place is in.
    std::optional<std::pair<Place, std::string>> FindInBlock(
        const std::vector<std::string>& names, int joinedLine) const;

    std::map<std::string, Block> blocks_;
    std::vector<std::string> files_;  // as added
    std::vector<Place> nameless_;
};
