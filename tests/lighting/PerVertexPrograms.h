// The demo's per-vertex (Gouraud) programs, built by the shader manager from the blocks that
// RegisteredDemoPrograms loaded, with the block lists the demo itself uses, and registered
// after the demo's per-pixel programs (which fixed the uniform buffer's layout).
#pragma once

#include <GL/glew.h>

#include <string>

struct PerVertexPrograms {
    GLuint textured = 0;
    GLuint procedural = 0;
    std::string messages;  // what the manager and the registration printed
};

// Built on the first call, after RegisteredDemoPrograms; later calls return the same.
const PerVertexPrograms& RegisteredPerVertexPrograms();
