// WebGlStandIns: the OpenGL calls that the browser build defines itself, in place of
// Emscripten's: glShaderSource, glPolygonMode, glDrawElements, glUniformMatrix4fv,
// glUseProgram, glEnable, glDisable, glCullFace, glFrontFace, glBufferData, glBufferSubData,
// glUnmapBuffer and glGetUniformBlockIndex. WebGlStandIns.cpp defines them for the page, and
// floor/StandInsBypassed.cpp defines the same ones as plain pass-throughs for the figures.
//
// Emscripten gives each OpenGL call a second name, emscripten_glX, so that a program may
// define glX itself; its headers declare only the usual names, so the ones the stand-ins
// reach WebGL through are declared here.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <string>

#include "web/WebGlTranslation.h"

extern "C" {
void emscripten_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                               const GLint* lengths);
void emscripten_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void emscripten_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void emscripten_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
GLboolean emscripten_glUnmapBuffer(GLenum target);
GLuint emscripten_glGetUniformBlockIndex(GLuint program, const GLchar* name);
void emscripten_glCullFace(GLenum mode);
void emscripten_glFrontFace(GLenum mode);
void emscripten_glEnable(GLenum capability);
void emscripten_glDisable(GLenum capability);
void emscripten_glUseProgram(GLuint program);
void emscripten_glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                   const GLfloat* value);
}

// glShaderSource in either build: the strings joined into one source, rewritten for GLSL ES
// 3.00 (GlslForWebGl2), handed to WebGL. Inline, so that the build that bypasses the other
// stand-ins takes nothing from WebGlStandIns.cpp.
inline void ShaderSourceForWebGl2(GLuint shader, GLsizei count, const GLchar* const* strings,
                                  const GLint* lengths) {
    std::string source;
    for (GLsizei i = 0; i < count; ++i) {
        if (lengths != nullptr && lengths[i] >= 0) {
            source.append(strings[i], static_cast<std::size_t>(lengths[i]));
        } else {
            source.append(strings[i]);  // a negative or absent length: zero-terminated
        }
    }
    const std::string esSource = GlslForWebGl2(source);
    const GLchar* text = esSource.c_str();
    const GLint length = static_cast<GLint>(esSource.size());
    emscripten_glShaderSource(shader, 1, &text, &length);
}
