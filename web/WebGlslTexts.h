// WebGlslTexts: the GLSL texts the page hands over in a folder of the in-memory file system,
// under the files' own names (the editor's rebuild, WebGlslEditing.cpp; the exercises' check,
// WebExercises.cpp).
#pragma once

#include <string>

#include "app/scene/ShaderPrograms.h"

// The texts of the GLSL files in `folder`, in glslFiles order; false, with a message, when
// one cannot be read.
bool ReadGlslTextsFrom(const std::string& folder, std::string (&texts)[numGlslFiles]);
