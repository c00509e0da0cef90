// The scene's mesh objects and the floor, wall and surface buffers.
#include "app/scene/SceneMeshes.h"

#include <vector>

#include "app/scene/DemoGlobals.h"
#include "app/scene/GlErrorReport.h"
#include "app/scene/SurfaceOfRevolution.h"
#include "common/ByteOffset.h"
#include "common/VertexAttribLocations.h"

using namespace GlGeomLayout;
using namespace VertexAttribLocation;

// The re-meshable objects start at the start resolution, as meshResolution does.
GlGeomSphere sphereGeom(startMeshResolution, startMeshResolution);
GlGeomCylinder cylinderGeom(startMeshResolution, startMeshResolution, startMeshResolution);
GlGeomTorus torusGeom(startMeshResolution, startMeshResolution, 0.75f);
GlGeomSphere markerSphereGeom(10, 10);

GLuint floorVao = 0, wallVao = 0, surfaceVao = 0;
GLuint floorVbo = 0, wallVbo = 0, surfaceVbo = 0;
GLuint quadEbo = 0;
GLuint surfaceEbo = 0;

// Floor: y = 0, ten units square. s runs along +x, t along -z.
const float floorVertices[quadVertexCount * kFloatsPerVertex] = {
    -5, 0, -5, 0, 1, 0, 0, 1,  //
    5,  0, -5, 0, 1, 0, 1, 1,  //
    5,  0, 5,  0, 1, 0, 1, 0,  //
    -5, 0, 5,  0, 1, 0, 0, 0,  //
};
// Back wall: z = -5 above the floor's far edge, facing +z. s along +x, t along +y.
const float wallVertices[quadVertexCount * kFloatsPerVertex] = {
    -5, 5, -5, 0, 0, 1, 0, 1,  //
    5,  5, -5, 0, 0, 1, 1, 1,  //
    5,  0, -5, 0, 0, 1, 1, 0,  //
    -5, 0, -5, 0, 0, 1, 0, 0,  //
};
// One triangle strip: (0, 3, 1) and (3, 2, 1), counter-clockwise from the front.
const unsigned int quadIndices[quadIndexCount] = {0, 3, 1, 2};

namespace {

constexpr GLsizeiptr kQuadVertexBytes = quadVertexCount * kBytesPerVertex;
constexpr GLsizeiptr kQuadIndexBytes = quadIndexCount * sizeof(unsigned int);

// Records position, normal and texture coordinates of the bound GL_ARRAY_BUFFER in the bound
// vertex array, each enabled right after it is set.
void SetVertexAttributes() {
    glVertexAttribPointer(kPosition, kFloatsPerPosition, GL_FLOAT, GL_FALSE, kBytesPerVertex,
                          ByteOffset(kPositionOffset * kBytesPerFloat));
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kNormal, kFloatsPerNormal, GL_FLOAT, GL_FALSE, kBytesPerVertex,
                          ByteOffset(kNormalOffset * kBytesPerFloat));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kTexCoords, kFloatsPerTexCoords, GL_FLOAT, GL_FALSE, kBytesPerVertex,
                          ByteOffset(kTexCoordsOffset * kBytesPerFloat));
    glEnableVertexAttribArray(kTexCoords);
}

// Uploads one quad into its vertex array; the shared element buffer is bound (and its
// binding recorded) in each vertex array.
void SetupQuad(GLuint vao, GLuint vbo, const float* vertices) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindVertexArray(vao);
    glBufferData(GL_ARRAY_BUFFER, kQuadVertexBytes, vertices, GL_STATIC_DRAW);
    SetVertexAttributes();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, kQuadIndexBytes, quadIndices, GL_STATIC_DRAW);
}

}  // namespace

void SetupSceneGeometry() {
    sphereGeom.InitializeAttribLocations(kPosition, kNormal, kTexCoords);
    cylinderGeom.InitializeAttribLocations(kPosition, kNormal, kTexCoords);
    torusGeom.InitializeAttribLocations(kPosition, kNormal, kTexCoords);

    GLuint vertexArrays[3];
    glGenVertexArrays(3, vertexArrays);
    floorVao = vertexArrays[0];
    surfaceVao = vertexArrays[1];
    wallVao = vertexArrays[2];
    GLuint vertexBuffers[3];
    glGenBuffers(3, vertexBuffers);
    floorVbo = vertexBuffers[0];
    surfaceVbo = vertexBuffers[1];
    wallVbo = vertexBuffers[2];
    GLuint elementBuffers[2];
    glGenBuffers(2, elementBuffers);
    quadEbo = elementBuffers[0];
    surfaceEbo = elementBuffers[1];

    SetupQuad(floorVao, floorVbo, floorVertices);
    SetupQuad(wallVao, wallVbo, wallVertices);

    glBindVertexArray(surfaceVao);
    glBindBuffer(GL_ARRAY_BUFFER, surfaceVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, surfaceEbo);
    SetVertexAttributes();
    RemeshSurface();

    ReportGlErrors();
}

void RemeshSurface() {
    const int n = meshResolution;
    std::vector<float> vertices(static_cast<size_t>(SurfaceVertexCount(n)) * kFloatsPerVertex);
    std::vector<unsigned int> indices(static_cast<size_t>(SurfaceIndexCount(n)));
    FillSurfaceOfRevolution(n, vertices.data(), indices.data());

    glBindVertexArray(surfaceVao);
    glBindBuffer(GL_ARRAY_BUFFER, surfaceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, surfaceEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)), indices.data(),
                 GL_STATIC_DRAW);
    // The temporaries are freed on return; surfaceVao stays bound.
}

void Remesh() {
    const int n = meshResolution;
    RemeshSurface();
    sphereGeom.SetResolution(n, n);
    cylinderGeom.SetResolution(n, n, n);
    torusGeom.SetResolution(n, n, torusGeom.GetMinorRadius());
    ReportGlErrors();
}
