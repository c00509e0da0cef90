// OpenGL error report.
#include "app/scene/GlErrorReport.h"

#include <GL/glew.h>

#include <cstdio>

namespace {

// Indexed by the value GlErrorName computes; entry 0 covers every unknown code.
const char* const errorNames[8] = {
    "Unknown OpenGL error",              // 0
    "GL_INVALID_ENUM",                   // 1
    "GL_INVALID_VALUE",                  // 2
    "GL_INVALID_OPERATION",              // 3
    "GL_INVALID_FRAMEBUFFER_OPERATION",  // 4
    "GL_OUT_OF_MEMORY",                  // 5
    "GL_STACK_UNDERFLOW",                // 6
    "GL_STACK_OVERFLOW",                 // 7
};

// The table's order is not that of the codes' values: GL_STACK_OVERFLOW is one below
// GL_STACK_UNDERFLOW, yet its entry is 7 and the other's 6. So each code needs its own case here.
int ErrorNameIndex(unsigned int errorCode) {
    switch (errorCode) {
        case GL_INVALID_ENUM: return 1;
        case GL_INVALID_VALUE: return 2;
        case GL_INVALID_OPERATION: return 3;
        case GL_STACK_OVERFLOW: return 7;
        case GL_STACK_UNDERFLOW: return 6;
        case GL_OUT_OF_MEMORY: return 5;
        case GL_INVALID_FRAMEBUFFER_OPERATION: return 4;
        default: return 0;
    }
}

}  // namespace

// The index is within 0 to 7 for any code, and the returned string is static, so the caller must
// not free it.
const char* GlErrorName(unsigned int errorCode) {
    return errorNames[ErrorNameIndex(errorCode)];
}

bool ReportGlErrors() {
    bool anyError = false;
    // Each glGetError call returns one recorded error and clears it; stopping early could leave
    // one to be blamed on later work.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        std::printf("OpenGL ERROR: %s.\n", GlErrorName(error));
        anyError = true;
    }
    return anyError;
}
