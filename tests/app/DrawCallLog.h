// Records every draw call that reaches OpenGL, with the state it draws with.
//
// This file defines glDrawElements and glDrawArrays in the test binary. The demo calls both
// straight from libGL (GLEW loads only the entry points after OpenGL 1.1 as pointers), so
// its calls bind to these definitions; each records the call and the current state, then
// forwards it unchanged to the driver's own entry point, which draws as always.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <vector>

struct DrawCall {
    bool arrays;               // glDrawArrays; else glDrawElements
    GLenum mode;               // GL_TRIANGLES, GL_TRIANGLE_STRIP, ...
    GLsizei count;             // elements or vertices drawn
    GLenum type;               // element type (glDrawElements)
    std::uintptr_t first;      // byte offset into the element buffer, or the first vertex
    GLint program;             // GL_CURRENT_PROGRAM
    GLint vertexArray;         // GL_VERTEX_ARRAY_BINDING
    GLint elementBufferBytes;  // GL_BUFFER_SIZE of the vertex array's element buffer, or -1
    GLint activeTexture;       // GL_ACTIVE_TEXTURE
    GLint texture;             // GL_TEXTURE_BINDING_2D on the active unit
    GLint applyTexture;        // "applyTexture" of the current program, or -1 without it
};

class DrawCallLog {
  public:
    // Starts recording (and forgets what was recorded before).
    static void Start();
    // Stops recording; returns the calls in the order they were made.
    static std::vector<DrawCall> Stop();
};
