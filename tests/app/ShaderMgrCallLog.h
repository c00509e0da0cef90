// Records what the shader manager hands to OpenGL: each shader's source as the names of the
// blocks it was joined from, and each program's shaders as they were attached.
//
// Start swaps GLEW's entry points for glShaderSource, glAttachShader and glLinkProgram (the
// demo calls them through those pointers) for recorders that forward every call unchanged.
// A source text is named by the block of the store (GlShaderMgr::Records) whose text it is,
// the very bytes, as the manager passes them. A shader compiled alone a second time makes no
// OpenGL call, and so no record: that is how the manager reuses it.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

struct ShaderMgrCall {
    enum Kind { Compile, Link } kind;
    GLuint object;                    // the shader compiled, or the program linked
    std::vector<std::string> blocks;  // Compile: the blocks joined, in order ("?" for a text
                                      // that is no block of the store)
    std::vector<GLuint> shaders;      // Link: the shaders attached, in order
};

class ShaderMgrCallLog {
  public:
    // Starts recording (and forgets what was recorded before). Needs GLEW loaded.
    static void Start();
    // Stops recording and puts the driver's entry points back; returns the calls in order.
    static std::vector<ShaderMgrCall> Stop();
};
