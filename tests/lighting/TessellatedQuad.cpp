// The finely tessellated test quad.
#include "TessellatedQuad.h"

#include <cstdint>
#include <vector>

namespace {

// Builds one indexed grid on the CPU, uploads it once and describes it through two vertex array
// objects that share the same buffers. One feeds generic attributes to a shader program, the other
// the fixed-function arrays, so both pipelines draw identical geometry. The constructor does all
// the setup, and the draw methods only bind their own object and issue the same indexed call.
// Construction, drawing and destruction need a current OpenGL context.
constexpr int kFloatsPerVertex = 8;  // position 3, normal 3, texture coordinates 2
constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);
// With a buffer bound to GL_ARRAY_BUFFER, OpenGL reads these pointers as byte offsets into it, not
// as addresses.
const void* const kPositionOffset = nullptr;
const void* const kNormalOffset = reinterpret_cast<const void*>(3 * sizeof(float));
const void* const kTexCoordOffset = reinterpret_cast<const void*>(6 * sizeof(float));

}  // namespace

// cellsPerSide must be at least 1, since the coordinates are divided by it. With 4 cells, side is
// 5 and the coordinates are -1, -0.5, 0, 0.5 and 1.
TessellatedQuad::TessellatedQuad(int cellsPerSide, double slopeX, double slopeY) {
    const int side = cellsPerSide + 1;  // vertices along each side
    std::vector<float> vertices;
    vertices.reserve(static_cast<size_t>(side) * side * kFloatsPerVertex);
    for (int j = 0; j < side; ++j) {
        const double y = -1.0 + 2.0 * j / cellsPerSide;
        for (int i = 0; i < side; ++i) {
            const double x = -1.0 + 2.0 * i / cellsPerSide;
            for (double value :
                 {x, y, 0.0, slopeX * x, slopeY * y, 1.0, 0.5 * (x + 1.0), 0.5 * (y + 1.0)}) {
                vertices.push_back(static_cast<float>(value));
            }
        }
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<size_t>(6) * cellsPerSide * cellsPerSide);
    for (int j = 0; j < cellsPerSide; ++j) {
        for (int i = 0; i < cellsPerSide; ++i) {
            // With 2 cells per side, side is 3 and cell (1, 1) has v00 = 4, v10 = 5, v01 = 7 and
            // v11 = 8, giving the triangles 4, 5, 8 and 4, 8, 7.
            const std::uint32_t v00 = static_cast<std::uint32_t>(j * side + i);
            const std::uint32_t v10 = v00 + 1, v01 = v00 + side, v11 = v01 + 1;
            for (std::uint32_t index : {v00, v10, v11, v00, v11, v01}) {
                indices.push_back(index);
            }
        }
    }
    indexCount_ = static_cast<GLsizei>(indices.size());

    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &indexBuffer_);

    glGenVertexArrays(1, &genericArrays_);
    glBindVertexArray(genericArrays_);
    // The index buffer binding belongs to the bound vertex array object, so it is made after that
    // bind and repeated for the second object.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, kPositionOffset);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, kNormalOffset);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, kTexCoordOffset);
    for (GLuint location : {0u, 1u, 2u}) {
        glEnableVertexAttribArray(location);
    }

    glGenVertexArrays(1, &fixedFunctionArrays_);
    glBindVertexArray(fixedFunctionArrays_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // These calls record the buffer bound to GL_ARRAY_BUFFER, which is still vertexBuffer_ because
    // changing the vertex array object leaves that binding alone.
    glVertexPointer(3, GL_FLOAT, kStride, kPositionOffset);
    glNormalPointer(GL_FLOAT, kStride, kNormalOffset);
    glTexCoordPointer(2, GL_FLOAT, kStride, kTexCoordOffset);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY}) {
        glEnableClientState(array);
    }
    // The vertex array object is released first, so later index buffer binds cannot alter it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TessellatedQuad::~TessellatedQuad() {
    glDeleteVertexArrays(1, &fixedFunctionArrays_);
    glDeleteVertexArrays(1, &genericArrays_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &vertexBuffer_);
}

void TessellatedQuad::Draw() const {
    glBindVertexArray(genericArrays_);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

// The caller must have made program 0 current, as this method does not change the program.
void TessellatedQuad::DrawFixedFunction() const {
    glBindVertexArray(fixedFunctionArrays_);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}
