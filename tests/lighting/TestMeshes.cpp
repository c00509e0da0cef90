// The quad and sphere of the shading tests.
#include "TestMeshes.h"

#include <cmath>
#include <vector>

#include "common/MathConstants.h"

namespace {

// Generates small meshes on the CPU as interleaved floats and draws them without indices.
// PushVertex appends one vertex, and Upload turns the finished array into a vertex array object
// and its buffer, which the mesh object then owns and deletes. The quad is a four-vertex strip,
// while the sphere is a plain triangle list that repeats shared vertices. An OpenGL context must
// be current from construction to destruction.
constexpr int kFloatsPerVertex = 8;  // position 3, normal 3, texture coordinates 2
constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);

GLuint Upload(const std::vector<float>& data, GLuint& vbo, bool withNormalsAndTexCoords) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glEnableVertexAttribArray(0);
    // The data holds all eight floats either way, so the stride does not change. Leaving
    // attributes 1 and 2 disabled makes a draw use their current constant values.
    if (withNormalsAndTexCoords) {
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<const void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(2);
    }
    glBindVertexArray(0);
    return vao;
}

void PushVertex(std::vector<float>& data, double x, double y, double z, double nx, double ny,
                double nz, double s, double t) {
    for (double value : {x, y, z, nx, ny, nz, s, t}) {
        data.push_back(static_cast<float>(value));
    }
}

}  // namespace

TestQuad::TestQuad(double slopeX, double slopeY, bool clockwise, Arrays arrays) {
    // Triangle-strip order (-1,-1), (1,-1), (-1,1), (1,1) is counter-clockwise from +z.
    double corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // Swapping the two middle corners reverses the winding of both strip triangles. Normals and
    // texture coordinates are computed from the corner afterwards, so each position keeps its own.
    if (clockwise) {
        std::swap(corners[1][0], corners[2][0]);
        std::swap(corners[1][1], corners[2][1]);
    }
    std::vector<float> data;
    for (const auto& c : corners) {
        PushVertex(data, c[0], c[1], 0.0, slopeX * c[0], slopeY * c[1], 1.0, 0.5 * (c[0] + 1),
                   0.5 * (c[1] + 1));
    }
    vao_ = Upload(data, vbo_, arrays == PositionsNormalsTexCoords);
}

TestQuad::~TestQuad() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
}

void TestQuad::Draw() const {
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

// Both counts must be non-zero because the angles are divided by them. With 4 slices, i = 1 on the
// equator gives (1, 0, 0).
TestSphere::TestSphere(int slices, int stacks) {
    std::vector<float> data;
    auto vertex = [&](int i, int j) {
        const double theta = kTwoPi * i / slices;  // around the y axis
        const double phi = kPi * j / stacks;       // from the north pole
        const double x = std::sin(phi) * std::sin(theta);
        const double y = std::cos(phi);
        const double z = std::sin(phi) * std::cos(theta);
        // On a unit sphere around the origin the position is also the normal, so x, y and z are
        // passed twice.
        PushVertex(data, x, y, z, x, y, z, static_cast<double>(i) / slices,
                   1.0 - static_cast<double>(j) / stacks);
    };
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            // Both triangles run counter-clockwise seen from outside. At each pole one of the two
            // collapses to almost no area. Column i = slices repeats the positions of column 0
            // with s = 1, so the texture does not run backwards across the seam.
            vertex(i, j), vertex(i, j + 1), vertex(i + 1, j + 1);
            vertex(i, j), vertex(i + 1, j + 1), vertex(i + 1, j);
        }
    }
    // A sphere of 4 slices and 2 stacks has 6 * 4 * 2 = 48 vertices.
    vertexCount_ = static_cast<int>(data.size()) / kFloatsPerVertex;
    vao_ = Upload(data, vbo_, true);
}

TestSphere::~TestSphere() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
}

void TestSphere::Draw() const {
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
    glBindVertexArray(0);
}
