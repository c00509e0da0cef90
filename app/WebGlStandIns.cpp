// The OpenGL calls that WebGL 2 lacks or takes otherwise, for the browser build only.
//
// Emscripten gives each OpenGL call a second name, emscripten_glX, so that a program may
// define glX itself: a glX defined here takes the place of Emscripten's for the whole program
// and reaches WebGL through emscripten_glX. The program's sources call OpenGL as they do on
// the desktop; what WebGL needs differently is done here.
//
// - glShaderSource: WebGL 2 compiles GLSL ES 3.00. The source's version line is rewritten
//   (GlslForWebGl2) at this one point where every shader source reaches the driver.
// - glPolygonMode: WebGL has no polygon mode. The mode is kept here, and glDrawElements draws
//   triangles as the lines of their edges while it is GL_LINE. The edges are made from the
//   element range being drawn, so one place serves every mesh: the floor and wall strips, the
//   surface's strips and the element ranges of the sphere, cylinder and markers.
// - glBufferData, glBufferSubData, glUnmapBuffer: a write to an element buffer makes the
//   edges worked out from it stale.
// - glGetUniformBlockIndex: asked about a name that is no program (a program that failed to
//   link is 0), WebGL throws where OpenGL records GL_INVALID_VALUE; the demo goes on after it.
#include <GL/glew.h>
#include <emscripten.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/WebGlTranslation.h"

// Emscripten's own implementations; its headers declare only the usual names.
extern "C" {
void emscripten_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                               const GLint* lengths);
void emscripten_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void emscripten_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void emscripten_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
GLboolean emscripten_glUnmapBuffer(GLenum target);
GLuint emscripten_glGetUniformBlockIndex(GLuint program, const GLchar* name);
}

// Queues an OpenGL error for glGetError, as Emscripten's own calls do.
EM_JS(void, RecordGlError, (GLenum error), { GL.recordError(error); });

namespace {

GLenum polygonMode = GL_FILL;

// One element range drawn in line mode: which buffer, how its indices make triangles, where.
struct EdgeKey {
    GLuint elementBuffer;
    GLenum mode;
    GLenum type;
    std::uintptr_t firstByte;
    GLsizei count;
    bool operator<(const EdgeKey& o) const {
        return std::tie(elementBuffer, mode, type, firstByte, count) <
               std::tie(o.elementBuffer, o.mode, o.type, o.firstByte, o.count);
    }
};

// The edges of one range, in an element buffer of their own.
struct EdgeBuffer {
    GLuint buffer = 0;
    GLsizei count = 0;  // indices: two per edge
};

// Made when a range is first drawn as lines, kept until an element buffer is written.
std::map<EdgeKey, EdgeBuffer> edgeBuffers;

void ForgetEdges() {
    for (auto& entry : edgeBuffers) {
        glDeleteBuffers(1, &entry.second.buffer);
    }
    edgeBuffers.clear();
}

bool IsTriangleMode(GLenum mode) {
    return mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN;
}

TriangleList ListOf(GLenum mode) {
    return mode == GL_TRIANGLE_STRIP ? TriangleList::Strip
           : mode == GL_TRIANGLE_FAN ? TriangleList::Fan
                                     : TriangleList::Separate;
}

int BytesPerIndex(GLenum type) {
    return type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : 4;
}

// Reads `count` indices of `type` from the bound element buffer, widened to 32 bits. WebGL 2
// can read a buffer back; this happens once per range until the buffer is written again.
std::vector<std::uint32_t> ReadIndices(GLenum type, std::uintptr_t firstByte, GLsizei count) {
    const int size = BytesPerIndex(type);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * size);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(firstByte),
                       static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    std::vector<std::uint32_t> indices(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < indices.size(); ++i) {
        std::uint32_t value = 0;
        for (int b = size - 1; b >= 0; --b) {  // WebAssembly is little-endian
            value = (value << 8) | bytes[i * size + b];
        }
        indices[i] = value;
    }
    return indices;
}

// The edge buffer of the range, made on first use. Leaves it bound as the element buffer.
const EdgeBuffer& EdgesOf(const EdgeKey& key) {
    EdgeBuffer& edges = edgeBuffers[key];
    if (edges.buffer == 0) {
        const std::vector<std::uint32_t> indices = ReadIndices(key.type, key.firstByte, key.count);
        const std::vector<std::uint32_t> pairs =
            TriangleEdges(ListOf(key.mode), indices.data(), indices.size());
        glGenBuffers(1, &edges.buffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, edges.buffer);
        emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                                static_cast<GLsizeiptr>(pairs.size() * sizeof(std::uint32_t)),
                                pairs.data(), GL_STATIC_DRAW);
        edges.count = static_cast<GLsizei>(pairs.size());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, edges.buffer);
    return edges;
}

// With culling on, the desktop's line mode draws the edges of front faces only, but lines
// are never culled. So the front faces are drawn first into the depth buffer alone, pushed
// a little back, and hide the lines of the faces turned away behind them. Unlike the desktop,
// they also hide what lies behind them of front-face lines drawn later: on a mesh that is
// not convex (the dish's far rim behind its near side) and behind an object drawn earlier.
void DrawFrontFacesIntoDepth(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    emscripten_glDrawElements(mode, count, type, indices);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);  // the demo never masks colours itself
}

}  // namespace

extern "C" {

void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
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

void glPolygonMode(GLenum /*face*/, GLenum mode) {
    polygonMode = mode;  // the demo always sets front and back together
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    GLint elementBuffer = 0;
    if (polygonMode == GL_LINE && IsTriangleMode(mode)) {
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    }
    if (elementBuffer == 0 || count < 3) {
        emscripten_glDrawElements(mode, count, type, indices);  // filled, or nothing to outline
        return;
    }
    if (glIsEnabled(GL_CULL_FACE)) {
        DrawFrontFacesIntoDepth(mode, count, type, indices);
    }
    const EdgeKey key{static_cast<GLuint>(elementBuffer), mode, type,
                      reinterpret_cast<std::uintptr_t>(indices), count};
    const EdgeBuffer& edges = EdgesOf(key);
    emscripten_glDrawElements(GL_LINES, edges.count, GL_UNSIGNED_INT, nullptr);
    // The element binding belongs to the bound vertex array: give it its own buffer back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(elementBuffer));
}

void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        ForgetEdges();
    }
    emscripten_glBufferData(target, size, data, usage);
}

void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        ForgetEdges();
    }
    emscripten_glBufferSubData(target, offset, size, data);
}

GLuint glGetUniformBlockIndex(GLuint program, const GLchar* name) {
    if (!glIsProgram(program)) {
        RecordGlError(GL_INVALID_VALUE);
        return GL_INVALID_INDEX;
    }
    return emscripten_glGetUniformBlockIndex(program, name);
}

GLboolean glUnmapBuffer(GLenum target) {
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        ForgetEdges();  // Emscripten writes a mapped range into the buffer here
    }
    return emscripten_glUnmapBuffer(target);
}

}  // extern "C"
