// The OpenGL error report that the demo runs after each block of OpenGL work.
#pragma once

// Name printed for an OpenGL error code: "GL_INVALID_ENUM" and so on, or
// "Unknown OpenGL error" for a code outside GL_INVALID_ENUM .. GL_INVALID_FRAMEBUFFER_OPERATION.
const char* GlErrorName(unsigned int errorCode);

// Drains the OpenGL error queue, printing "OpenGL ERROR: <name>.\n" on standard output for
// each error in the order OpenGL returns them. True when at least one error was read.
bool ReportGlErrors();
