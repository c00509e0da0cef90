// The demo's build with the per-draw stand-ins of web/WebGlStandIns.cpp bypassed, for the
// figures of scripts/bench-web.sh only: filled frames of this build are what the demo's
// frames cost without what the stand-ins add to them.
//
// It defines every OpenGL name that WebGlStandIns.cpp defines, so that the linker never takes
// that file from the program's library, and passes each call straight on to Emscripten's.
// Only the shader sources are still rewritten for GLSL ES 3.00, without which nothing draws;
// glPolygonMode does nothing, so this build draws filled only.
#include "web/WebGlStandIns.h"

extern "C" {

void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                    const GLint* lengths) {
    ShaderSourceForWebGl2(shader, count, strings, lengths);
}

void glPolygonMode(GLenum /*face*/, GLenum /*mode*/) {}

void glUseProgram(GLuint program) {
    emscripten_glUseProgram(program);
}
void glEnable(GLenum capability) {
    emscripten_glEnable(capability);
}
void glDisable(GLenum capability) {
    emscripten_glDisable(capability);
}
void glCullFace(GLenum mode) {
    emscripten_glCullFace(mode);
}
void glFrontFace(GLenum mode) {
    emscripten_glFrontFace(mode);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    emscripten_glDrawElements(mode, count, type, indices);
}

void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
    emscripten_glUniformMatrix4fv(location, count, transpose, value);
}

void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    emscripten_glBufferData(target, size, data, usage);
}

void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    emscripten_glBufferSubData(target, offset, size, data);
}

GLuint glGetUniformBlockIndex(GLuint program, const GLchar* name) {
    return emscripten_glGetUniformBlockIndex(program, name);
}

GLboolean glUnmapBuffer(GLenum target) {
    return emscripten_glUnmapBuffer(target);
}

}  // extern "C"
