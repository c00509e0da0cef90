// The code blocks of an exercise's GLSL file laid over the demo's files, computed without
// OpenGL: each block of the overlay takes the place of the demo's block of the same name, so
// that an exercise's folder holds only what differs and the student still sees whole files.
#pragma once

#include <string>

#include "app/scene/ShaderPrograms.h"

// Lays the blocks of `overlay` (the text of the file `overlayName`, read as the shader manager
// reads blocks: shader/GlslBlockLine.h) over `texts`, the demo's files in glslFiles order.
// Lines outside the overlay's blocks are commentary and are dropped. On a fault false, with
// a message naming the overlay's file and line ("exercises/01-diffuse/start.glsl:12: ..."):
// a block whose name no file of the demo has, a block given twice, a block not closed, an
// "#endglsl" with no block open, a "#beginglsl" inside a block, an opening line with no name.
// `texts` is changed only on success.
bool LayGlslOverlay(const std::string& overlayName, const std::string& overlay,
                    std::string (&texts)[numGlslFiles], std::string& message);
