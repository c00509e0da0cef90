// WebJson: what the page's entry points (WebParameters.cpp, WebProbe.cpp, WebGlslEditing.cpp,
// WebExercises.cpp) share to write the JSON texts the page reads.
#pragma once

#include <string>
#include <vector>

#include "shader/GlslDiagnostic.h"

// `text` as a JSON string, quotes included: quotes and backslashes escaped, control
// characters as \u00XX.
std::string JsonQuoted(const std::string& text);

// A rebuild's list as JSON, as the GLSL editor marks it: [{file, line, severity ("error" or
// "warning"), message, block}], the file "" and the line 0 for a message that names no line.
std::string JsonOfDiagnostics(const std::vector<GlslDiagnostic>& diagnostics);
