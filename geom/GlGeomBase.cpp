// GlGeomBase: creates, lays out, fills and draws the GL buffers of a mesh generator.
#include "geom/GlGeomBase.h"

#include <GL/glew.h>

#include <cstdio>  // std::fprintf for the mapping failure

#include "common/Assert.h"
#include "common/ByteOffset.h"

using namespace GlGeomLayout;

namespace {

// Maps the buffer bound to `target` for writing; a zero-sized buffer has nothing to write
// and is not mapped (OpenGL refuses to map it), so null then means "nothing to write".
void* MapForWriting(GLenum target, GLsizeiptr bytes) {
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no glMapBuffer. Emscripten emulates glMapBufferRange only for a write that
    // may discard the old contents; the fill writes the whole buffer it has just sized.
    const GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    return bytes > 0 ? glMapBufferRange(target, 0, bytes, access) : nullptr;
#else
    return bytes > 0 ? glMapBuffer(target, GL_WRITE_ONLY) : nullptr;
#endif
}

}  // namespace

bool (*GlGeomBase::contextCheck)() = nullptr;

void GlGeomBase::SetContextCheck(bool (*isContextCurrent)()) {
    contextCheck = isContextCurrent;
}

GlGeomBase::~GlGeomBase() {
    if (contextCheck != nullptr && contextCheck()) {
        ReleaseGlObjects();
    }
}

void GlGeomBase::ReleaseGlObjects() {
    if (vao != 0) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
    }
    vao = vbo = ebo = 0;
    buffersFilled = false;
}

void GlGeomBase::InitializeAttribLocations(int posLoc, int normalLoc, int texCoordsLoc) {
    this->posLoc = posLoc;
    this->normalLoc = normalLoc;
    this->texCoordsLoc = texCoordsLoc;
    const bool hasNormals = normalLoc != kAbsent;
    const bool hasTexCoords = texCoordsLoc != kAbsent;

    // One set of GL objects for the object's whole life: later calls reuse the names.
    if (vao == 0) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
    }
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);

    // The layout follows from which attributes are present (see the header):
    //   position only 3 floats; + normal 6; + tex coords 5; all three 8.
    const int normalOffset = hasNormals ? kFloatsPerPosition : kAbsent;
    const int texCoordsOffset =
        hasTexCoords ? kFloatsPerPosition + (hasNormals ? kFloatsPerNormal : 0) : kAbsent;
    const int floatsPerVertex = kFloatsPerPosition + (hasNormals ? kFloatsPerNormal : 0) +
                                (hasTexCoords ? kFloatsPerTexCoords : 0);
    const int vertexBytes = floatsPerVertex * kBytesPerFloat;
    const int numVertices = hasTexCoords ? GetVertexCountTextured() : GetVertexCountPlain();
    const GLsizeiptr vertexBufferBytes = static_cast<GLsizeiptr>(vertexBytes) * numVertices;
    const GLsizeiptr elementBufferBytes =
        static_cast<GLsizeiptr>(kBytesPerIndex) * GetNumElements();

    glBufferData(GL_ARRAY_BUFFER, vertexBufferBytes, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, elementBufferBytes, nullptr, GL_STATIC_DRAW);

    glVertexAttribPointer(posLoc, kFloatsPerPosition, GL_FLOAT, GL_FALSE, vertexBytes,
                          ByteOffset(0));
    glEnableVertexAttribArray(posLoc);
    if (hasNormals) {
        glVertexAttribPointer(normalLoc, kFloatsPerNormal, GL_FLOAT, GL_FALSE, vertexBytes,
                              ByteOffset(normalOffset * kBytesPerFloat));
        glEnableVertexAttribArray(normalLoc);
    }
    if (hasTexCoords) {
        glVertexAttribPointer(texCoordsLoc, kFloatsPerTexCoords, GL_FLOAT, GL_FALSE, vertexBytes,
                              ByteOffset(texCoordsOffset * kBytesPerFloat));
        glEnableVertexAttribArray(texCoordsLoc);
    }

    // The mesh is generated straight into the mapped buffers: no copy in client memory.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    void* vertexData = MapForWriting(GL_ARRAY_BUFFER, vertexBufferBytes);
    void* elementData = MapForWriting(GL_ELEMENT_ARRAY_BUFFER, elementBufferBytes);
    const bool vertexMapFailed = vertexBufferBytes > 0 && vertexData == nullptr;
    const bool elementMapFailed = elementBufferBytes > 0 && elementData == nullptr;
    buffersFilled = !vertexMapFailed && !elementMapFailed;
    if (buffersFilled) {
        FillMeshBuffers(static_cast<float*>(vertexData), static_cast<unsigned int*>(elementData), 0,
                        normalOffset, texCoordsOffset, static_cast<unsigned int>(floatsPerVertex));
        mapFailureReported = false;
    } else if (!mapFailureReported) {
        // Writing through a null mapping would crash; leave the buffers unfilled and let the
        // subclass keep the mesh stale, so that its next draw tries again (silently).
        std::fprintf(stderr, "%s: glMapBuffer failed; mesh not filled.\n", ClassName());
        mapFailureReported = true;
    }
    if (vertexData != nullptr) {
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    if (elementData != nullptr) {
        glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    }

    // Unbind the vertex array first: clearing the element binding while it is still bound
    // would remove the element buffer from the vertex array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void GlGeomBase::CheckInitialized() const {
    if (vao == 0) {
        PH_ASSERT("GlGeomBase",
                  false && "InitializeAttribLocations must be called before rendering!");
    }
}

void GlGeomBase::DrawElementRange(int count, int firstElement) {
    // The same test as CheckInitialized, on purpose. CheckInitialized comes first in every
    // draw, because the rebuild of a stale mesh would otherwise create the GL objects with
    // the locations of a new object (all 0) and hide the missing set-up. This one guards the
    // draw itself, whatever path of a subclass reaches it; each reports its own line, so the
    // message tells which of the two caught the fault.
    if (vao == 0) {
        PH_ASSERT("GlGeomBase",
                  false && "InitializeAttribLocations must be called before rendering!");
    }
    if (!buffersFilled) {
        return;  // the buffers' contents are undefined; indices could point anywhere
    }
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, ByteOffset(firstElement * kBytesPerIndex));
    glBindVertexArray(0);
}
