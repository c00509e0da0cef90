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
//   surface's strips and the element ranges of the sphere, cylinder and markers. Lines are
//   never culled, so while culling is on the triangles that culling would drop are found
//   here, as OpenGL finds them, from their winding on the screen: from the vertex positions
//   (attribute 0) and the program's "projectionMatrix" and "modelviewMatrix".
// - glUniformMatrix4fv, glUseProgram, glEnable, glDisable, glCullFace, glFrontFace: keep a
//   copy of each matrix, of the program in use and of the culling state for that. A matrix
//   is sent many times a frame in every mode, so nothing of it is asked of WebGL.
// - glBufferData, glBufferSubData, glUnmapBuffer: a write to a buffer makes what was read
//   from it stale.
// - glGetUniformBlockIndex: asked about a name that is no program (a program that failed to
//   link is 0), WebGL throws where OpenGL records GL_INVALID_VALUE; the demo goes on after it.
#include <GL/glew.h>
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "web/WebGlStandIns.h"
#include "web/WebGlTranslation.h"

// Queues an OpenGL error for glGetError, as Emscripten's own calls do.
EM_JS(void, RecordGlError, (GLenum error), { GL.recordError(error); });

// Vertex attribute 0 as WebGL has it, into out[0..5]: enabled, buffer, size, type, stride in
// bytes, offset in bytes. Asked of WebGL itself: Emscripten's glGetVertexAttribiv warns at
// every call while it emulates client-side arrays, though the demo uses none.
EM_JS(void, ReadAttributeZero, (int* out), {
    var buffer = GLctx.getVertexAttrib(0, GLctx.VERTEX_ATTRIB_ARRAY_BUFFER_BINDING);
    HEAP32[out >> 2] = GLctx.getVertexAttrib(0, GLctx.VERTEX_ATTRIB_ARRAY_ENABLED) ? 1 : 0;
    HEAP32[(out >> 2) + 1] = buffer ? buffer.name : 0;
    HEAP32[(out >> 2) + 2] = GLctx.getVertexAttrib(0, GLctx.VERTEX_ATTRIB_ARRAY_SIZE);
    HEAP32[(out >> 2) + 3] = GLctx.getVertexAttrib(0, GLctx.VERTEX_ATTRIB_ARRAY_TYPE);
    HEAP32[(out >> 2) + 4] = GLctx.getVertexAttrib(0, GLctx.VERTEX_ATTRIB_ARRAY_STRIDE);
    HEAP32[(out >> 2) + 5] = GLctx.getVertexAttribOffset(0, GLctx.VERTEX_ATTRIB_ARRAY_POINTER);
});

namespace {

GLenum polygonMode = GL_FILL;
// The program in use, whether culling is on, which faces it drops and which winding is the
// front, kept by the stand-ins below (OpenGL's initial values): a draw or a matrix sent
// then asks WebGL for none of them.
GLuint currentProgram = 0;
bool cullFaceEnabled = false;
GLenum cullMode = GL_BACK;
GLenum frontFace = GL_CCW;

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

// How one draw is seen: what culling judges the triangles by.
struct CullView {
    std::array<float, 16> clipFromModel{};  // projection * modelview, by columns
    bool keepCounterClockwise = true;       // which winding culling keeps
    GLuint vertexBuffer = 0;                // attribute 0: its buffer, first float, spacing
    std::size_t firstFloat = 0;
    std::size_t floatsApart = 0;
    bool operator==(const CullView& o) const {
        return clipFromModel == o.clipFromModel && keepCounterClockwise == o.keepCounterClockwise &&
               vertexBuffer == o.vertexBuffer && firstFloat == o.firstFloat &&
               floatsApart == o.floatsApart;
    }
};

// The edges culling kept in one view, in an element buffer of their own.
struct CulledEdges {
    CullView view;
    GLuint buffer = 0;
    GLsizei count = 0;
};

// What was read of one range: its indices, its edges in an element buffer of their own, and
// the edges kept in the last few views it was drawn in (a frame draws the spheres' range
// twice and the markers' three times; a still camera draws the same views every frame).
struct RangeCopy {
    std::vector<std::uint32_t> indices;
    GLuint edgeBuffer = 0;  // all edges, made when first drawn with culling off
    GLsizei edgeCount = 0;  // indices in it: two per edge
    std::array<CulledEdges, 4> culled;
    std::size_t nextCulled = 0;  // the entry to replace next
};

// Made when a range is first drawn as lines, kept until a buffer is written.
std::map<EdgeKey, RangeCopy> ranges;
// The contents of vertex buffers, as floats, read when first needed; kept until written.
std::map<GLuint, std::vector<float>> vertexBuffers;
// The last matrix sent to each (program, uniform location).
std::map<std::pair<GLint, GLint>, std::array<float, 16>> matrices;

void ForgetRanges() {
    for (auto& entry : ranges) {
        glDeleteBuffers(1, &entry.second.edgeBuffer);  // 0 is ignored
        for (CulledEdges& culled : entry.second.culled) {
            glDeleteBuffers(1, &culled.buffer);
        }
    }
    ranges.clear();
}

// A write to the buffer bound to `target` has begun or ended: what was read or worked out
// from the vertex and element buffers is forgotten.
void ForgetWhatWasRead(GLenum target) {
    if (target == GL_ELEMENT_ARRAY_BUFFER || target == GL_ARRAY_BUFFER) {
        ForgetRanges();
        vertexBuffers.clear();
    }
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

// The range's copy, its indices read on first use from the bound element buffer.
RangeCopy& RangeOf(const EdgeKey& key) {
    RangeCopy& range = ranges[key];
    if (range.indices.empty()) {
        range.indices = ReadIndices(key.type, key.firstByte, key.count);
    }
    return range;
}

// Uploads index pairs into `buffer` (made when 0), bound as the element buffer.
void UploadEdges(GLuint& buffer, const std::vector<std::uint32_t>& pairs) {
    if (buffer == 0) {
        glGenBuffers(1, &buffer);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                            static_cast<GLsizeiptr>(pairs.size() * sizeof(std::uint32_t)),
                            pairs.data(), GL_STREAM_DRAW);
}

// The current program's matrix at uniform `name`, when one was sent.
const float* MatrixOf(GLuint program, const char* name) {
    const auto found =
        matrices.find({static_cast<GLint>(program), glGetUniformLocation(program, name)});
    return found == matrices.end() ? nullptr : found->second.data();
}

// The contents of vertex buffer `buffer`, read on first use.
const std::vector<float>& VertexBufferOf(GLuint buffer) {
    auto found = vertexBuffers.find(buffer);
    if (found != vertexBuffers.end()) {
        return found->second;
    }
    GLint arrayBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    std::vector<float> floats(static_cast<std::size_t>(bytes) / sizeof(float));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(floats.size() * sizeof(float)),
                       floats.data());
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    return vertexBuffers[buffer] = std::move(floats);
}

// How the draw about to be made is seen; false when it cannot be judged here (no matrices
// sent, positions not 3 floats from a buffer), and then it is drawn whole.
bool ViewOfDraw(CullView& view) {
    const float* projection = MatrixOf(currentProgram, "projectionMatrix");
    const float* modelview = MatrixOf(currentProgram, "modelviewMatrix");
    int attribute[6];  // enabled, buffer, size, type, stride, offset
    ReadAttributeZero(attribute);
    const auto [enabled, buffer, size, type, stride, offset] = attribute;
    if (cullMode == GL_FRONT_AND_BACK || projection == nullptr || modelview == nullptr ||
        !enabled || buffer == 0 || size < 3 || type != GL_FLOAT) {
        return false;  // (culling both sides draws nothing filled; that case is not the demo's)
    }
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += double(projection[4 * k + row]) * modelview[4 * column + k];
            }
            view.clipFromModel[4 * column + row] = static_cast<float>(sum);
        }
    }
    // Culling keeps the front faces when it culls the back ones, and the other way round.
    view.keepCounterClockwise = (cullMode == GL_BACK) == (frontFace == GL_CCW);
    view.vertexBuffer = static_cast<GLuint>(buffer);
    view.firstFloat = static_cast<std::size_t>(offset) / sizeof(float);
    view.floatsApart =
        static_cast<std::size_t>(stride == 0 ? size * int(sizeof(float)) : stride) / sizeof(float);
    return true;
}

// The edges of the range's triangles that culling keeps in `view`: worked out when the range
// was not drawn in this view lately.
const CulledEdges& CulledEdgesOf(GLenum mode, RangeCopy& range, const CullView& view) {
    for (const CulledEdges& culled : range.culled) {
        if (culled.buffer != 0 && culled.view == view) {
            return culled;
        }
    }
    const std::vector<float>& floats = VertexBufferOf(view.vertexBuffer);
    const auto positionOf = [&](std::uint32_t index) -> const float* {
        const std::size_t at = view.firstFloat + index * view.floatsApart;
        return at + 3 <= floats.size() ? floats.data() + at : nullptr;
    };
    const std::vector<std::uint32_t> kept =
        TrianglesWinding(view.keepCounterClockwise, ListOf(mode), range.indices.data(),
                         range.indices.size(), view.clipFromModel.data(), positionOf);
    const std::vector<std::uint32_t> pairs =
        TriangleEdges(TriangleList::Separate, kept.data(), kept.size());
    CulledEdges& culled = range.culled[range.nextCulled];
    range.nextCulled = (range.nextCulled + 1) % range.culled.size();
    culled.view = view;
    UploadEdges(culled.buffer, pairs);
    culled.count = static_cast<GLsizei>(pairs.size());
    return culled;
}

}  // namespace

extern "C" {

void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                    const GLint* lengths) {
    ShaderSourceForWebGl2(shader, count, strings, lengths);
}

void glPolygonMode(GLenum /*face*/, GLenum mode) {
    polygonMode = mode;  // the demo always sets front and back together
}

void glUseProgram(GLuint program) {
    // The demo uses only programs that linked, or 0 in place of one that did not, so WebGL
    // takes each one; asking glGetError would cost a round trip to the GPU process.
    currentProgram = program;
    emscripten_glUseProgram(program);
}

void glEnable(GLenum capability) {
    if (capability == GL_CULL_FACE) {
        cullFaceEnabled = true;
    }
    emscripten_glEnable(capability);
}

void glDisable(GLenum capability) {
    if (capability == GL_CULL_FACE) {
        cullFaceEnabled = false;
    }
    emscripten_glDisable(capability);
}

void glCullFace(GLenum mode) {
    cullMode = mode;
    emscripten_glCullFace(mode);
}

void glFrontFace(GLenum mode) {
    frontFace = mode;
    emscripten_glFrontFace(mode);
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
    const EdgeKey key{static_cast<GLuint>(elementBuffer), mode, type,
                      reinterpret_cast<std::uintptr_t>(indices), count};
    RangeCopy& range = RangeOf(key);
    CullView view;
    if (cullFaceEnabled && ViewOfDraw(view)) {
        const CulledEdges& culled = CulledEdgesOf(mode, range, view);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, culled.buffer);
        emscripten_glDrawElements(GL_LINES, culled.count, GL_UNSIGNED_INT, nullptr);
    } else {
        if (range.edgeBuffer == 0) {
            const std::vector<std::uint32_t> pairs =
                TriangleEdges(ListOf(mode), range.indices.data(), range.indices.size());
            UploadEdges(range.edgeBuffer, pairs);
            range.edgeCount = static_cast<GLsizei>(pairs.size());
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, range.edgeBuffer);
        emscripten_glDrawElements(GL_LINES, range.edgeCount, GL_UNSIGNED_INT, nullptr);
    }
    // The element binding belongs to the bound vertex array: give it its own buffer back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(elementBuffer));
}

void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
    if (count == 1 && transpose == GL_FALSE && location >= 0) {
        std::array<float, 16>& copy = matrices[{static_cast<GLint>(currentProgram), location}];
        std::copy(value, value + 16, copy.begin());
    }
    emscripten_glUniformMatrix4fv(location, count, transpose, value);
}

void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    ForgetWhatWasRead(target);
    emscripten_glBufferData(target, size, data, usage);
}

void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    ForgetWhatWasRead(target);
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
    ForgetWhatWasRead(target);  // Emscripten writes a mapped range into the buffer here
    return emscripten_glUnmapBuffer(target);
}

}  // extern "C"
