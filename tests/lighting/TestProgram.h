// Shader programs for the lighting tests, compiled and linked with plain OpenGL calls.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

// The result of building one program: the handle (0 on failure) and every info log seen.
struct BuiltProgram {
    GLuint program = 0;
    std::string log;  // compile logs of each shader, then the link log
};

// Compiles one vertex shader and one fragment shader, each from the given source strings
// joined in order, and links them.
BuiltProgram BuildProgram(const std::vector<std::string>& vertexSources,
                          const std::vector<std::string>& fragmentSources);
