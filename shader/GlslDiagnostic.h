// GlslDiagnostic: one thing a rebuild of the programs said, placed in the GLSL files, as the
// desktop's error overlay and the page's editor show it (GlslLineMap::Locate makes the list).
// The messages on standard error are for people; this is the same news as data, so that no
// window has to read the text again to find a line.
#pragma once

#include <string>

struct GlslDiagnostic {
    enum class Severity { Error, Warning };

    std::string file;  // "Lumora.glsl"; empty for a message that names no line of a file
    int line = 0;      // counted from 1; 0 with no file
    Severity severity = Severity::Error;
    std::string message;  // the compiler's or the loader's own line, trimmed
    std::string block;    // the code block the line is in; empty when not known

    bool operator==(const GlslDiagnostic& other) const {
        return file == other.file && line == other.line && severity == other.severity &&
               message == other.message && block == other.block;
    }
};
