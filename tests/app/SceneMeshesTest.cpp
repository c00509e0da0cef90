// The scene's meshes on the real driver: floor, wall and surface buffers as built by
// SetupSceneGeometry, their vertex arrays, and the surface rebuild.
#include "app/scene/SceneMeshes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/scene/DemoGlobals.h"
#include "app/scene/SurfaceOfRevolution.h"
#include "geom/MeshTestSupport.h"  // BufferSize, shared with the mesh tests
#include "support/CaptureOutput.h"
#include "support/GlTestContext.h"

namespace {

// Copies a whole buffer object back from the driver. The element count is the size in bytes
// divided by sizeof(T), while the read takes all the bytes, so T must divide the buffer's size
// exactly. Binding to GL_COPY_READ_BUFFER leaves the element buffer of the bound vertex array as
// it was.
template <class T>
std::vector<T> ReadBuffer(GLuint buffer) {
    GLint size = 0;
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    std::vector<T> values(static_cast<size_t>(size) / sizeof(T));
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, size, values.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return values;
}

// The scene geometry is built once per test binary, as the demo builds it once.
class SceneMeshesGl : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip or fatal failure in GlTest::SetUp only returns from that function, so it has to
        // be checked here before any OpenGL work.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        static bool built = false;
        if (!built) {
            meshResolution = 4;
            setupOutput = CaptureOutput(SetupSceneGeometry);
            built = true;
        }
    }
    // Static because each test gets a new fixture object, while the output is captured only in the
    // first one's SetUp.
    static CapturedOutput setupOutput;
};
CapturedOutput SceneMeshesGl::setupOutput;

TEST_F(SceneMeshesGl, SetupRunsWithoutOpenGlErrors) {
    EXPECT_EQ(setupOutput.out, "");
    EXPECT_EQ(setupOutput.err, "");
}

TEST_F(SceneMeshesGl, FloorAndWallBuffersHoldTheQuadsAndTheirSharedStrip) {
    // Eight floats a vertex: position, normal, texture coordinates. The corners go round the quad,
    // so the strip 0, 3, 1, 2 has to cross from one side to the other.
    const std::vector<float> floor = {
        -5, 0, -5, 0, 1, 0, 0, 1, 5,  0, -5, 0, 1, 0, 1, 1,
        5,  0, 5,  0, 1, 0, 1, 0, -5, 0, 5,  0, 1, 0, 0, 0,
    };
    const std::vector<float> wall = {
        -5, 5, -5, 0, 0, 1, 0, 1, 5,  5, -5, 0, 0, 1, 1, 1,
        5,  0, -5, 0, 0, 1, 1, 0, -5, 0, -5, 0, 0, 1, 0, 0,
    };
    EXPECT_EQ(ReadBuffer<float>(floorVbo), floor);
    EXPECT_EQ(ReadBuffer<float>(wallVbo), wall);
    EXPECT_EQ(ReadBuffer<unsigned int>(quadEbo), (std::vector<unsigned int>{0, 3, 1, 2}));
    // The strip's two triangles (0, 3, 1) and (1, 3, 2) face +y on the floor, +z on the wall.
    auto normalOf = [](const std::vector<float>& v, int a, int b, int c) {
        const float* p[3] = {&v[a * 8], &v[b * 8], &v[c * 8]};
        const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double w[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        // The cross product u x w, whose length is twice the triangle's area: 100 for half of the
        // 10 x 10 floor, 50 for half of the 10 x 5 wall. All the coordinates are small whole
        // numbers, so exact comparison works.
        return std::vector<double>{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                   u[0] * w[1] - u[1] * w[0]};
    };
    EXPECT_EQ(normalOf(floor, 0, 3, 1), (std::vector<double>{0, 100, 0}));
    EXPECT_EQ(normalOf(floor, 1, 3, 2), (std::vector<double>{0, 100, 0}));
    EXPECT_EQ(normalOf(wall, 0, 3, 1), (std::vector<double>{0, 0, 50}));
    EXPECT_EQ(normalOf(wall, 1, 3, 2), (std::vector<double>{0, 0, 50}));
}

TEST_F(SceneMeshesGl, EachVertexArrayKeepsItsElementBufferAndTheEightFloatLayout) {
    const std::pair<GLuint, GLuint> arrays[] = {
        {floorVao, quadEbo}, {wallVao, quadEbo}, {surfaceVao, surfaceEbo}};
    const GLuint vertexBuffers[] = {floorVbo, wallVbo, surfaceVbo};
    struct Attribute {
        int loc, size, offset;
    };
    // Offsets in bytes: the normal follows 3 floats (12), the texture coordinates 6 (24), and the
    // next vertex starts after 8, the stride of 32.
    const Attribute attributes[] = {{0, 3, 0}, {1, 3, 12}, {2, 2, 24}};
    for (int a = 0; a < 3; a++) {
        SCOPED_TRACE(a);
        glBindVertexArray(arrays[a].first);
        GLint elementBuffer = 0;
        // The element buffer binding belongs to the bound vertex array, so this reads what that
        // array recorded.
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        EXPECT_EQ(static_cast<GLuint>(elementBuffer), arrays[a].second);
        for (const Attribute& attribute : attributes) {
            GLint enabled = 0, size = 0, stride = 0, buffer = 0;
            void* pointer = nullptr;
            glGetVertexAttribiv(attribute.loc, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            glGetVertexAttribiv(attribute.loc, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
            glGetVertexAttribiv(attribute.loc, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
            glGetVertexAttribiv(attribute.loc, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
            glGetVertexAttribPointerv(attribute.loc, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            EXPECT_EQ(enabled, GL_TRUE) << attribute.loc;
            EXPECT_EQ(size, attribute.size) << attribute.loc;
            EXPECT_EQ(stride, 32) << attribute.loc;
            EXPECT_EQ(static_cast<GLuint>(buffer), vertexBuffers[a]) << attribute.loc;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer),
                      static_cast<std::uintptr_t>(attribute.offset))
                << attribute.loc;
        }
    }
    glBindVertexArray(0);
}

TEST_F(SceneMeshesGl, SurfaceBuffersFollowMeshResolutionAtEachRemesh) {
    // The order makes the buffers grow, shrink and grow again, so data or sizes left from an
    // earlier mesh would show.
    for (int n : {4, 80, 3, 4}) {
        SCOPED_TRACE(n);
        meshResolution = n;
        RemeshSurface();
        GLint boundArray = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
        EXPECT_EQ(static_cast<GLuint>(boundArray), surfaceVao) << "surfaceVao stays bound";
        std::vector<float> vertices(static_cast<size_t>(SurfaceVertexCount(n)) * 8);
        std::vector<unsigned int> indices(static_cast<size_t>(SurfaceIndexCount(n)));
        // The expected data comes from the surface's own fill function, so this checks resolution
        // and upload, not the shape.
        FillSurfaceOfRevolution(n, vertices.data(), indices.data());
        EXPECT_EQ(ReadBuffer<float>(surfaceVbo), vertices);
        EXPECT_EQ(ReadBuffer<unsigned int>(surfaceEbo), indices);
    }
    meshResolution = 80;
    RemeshSurface();
    // At n = 80: 6401 vertices (80 x 80 + 1) of 32 bytes, and 80 strips of 161 indices of 4 bytes.
    EXPECT_EQ(BufferSize(surfaceVbo), 204832);
    EXPECT_EQ(BufferSize(surfaceEbo), 51520);
    // The geometry is built once for all the tests, so the start resolution is put back for those
    // that run later.
    meshResolution = 4;
    RemeshSurface();
    glBindVertexArray(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneMeshesGl, SetupPreparesTheSphereCylinderAndTorusAtTheirStartResolutions) {
    EXPECT_TRUE(cylinderGeom.BuffersCurrent());
    EXPECT_TRUE(torusGeom.BuffersCurrent());
    EXPECT_EQ(cylinderGeom.GetNumSlices(), 4);
    EXPECT_EQ(torusGeom.GetNumRings(), 4);
    EXPECT_EQ(torusGeom.GetMinorRadius(), 0.75f);
    EXPECT_EQ(markerSphereGeom.GetNumSlices(), 10);
    sphereGeom.Draw();  // initialized: draws without failing the assertion
    cylinderGeom.DrawSide();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

using SceneMeshesGlDeathTest = SceneMeshesGl;

// The draw runs in a child process, so its abort does not end the test program. The suite's name
// ends in DeathTest, which makes GoogleTest run it before the ordinary suites; the fixture's SetUp
// has still built the geometry by then. The pattern leaves the line number open.
TEST_F(SceneMeshesGlDeathTest, TheLightMarkerSphereIsLeftForTheSceneSetUp) {
    EXPECT_DEATH(markerSphereGeom.Draw(),
                 "Assertion failed: false && \"InitializeAttribLocations must be called before "
                 "rendering!\", GlGeomBase, line [0-9]+");
}

}  // namespace
