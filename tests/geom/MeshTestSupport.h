// Helpers for the mesh tests: filling a mesh into plain arrays in each vertex layout, checking
// the shape it describes, and rendering it offscreen with a small N.L shader.
#pragma once

#include <GL/glew.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "geom/GlGeomBase.h"
#include "support/PngFile.h"

// One of the four interleaved layouts: which attributes are present, and where.
struct Layout {
    const char* name;
    int normalLoc;     // -1: absent
    int texCoordsLoc;  // -1: absent
    int stride;        // floats per vertex
    int normalOffset;  // floats, -1 when absent
    int texOffset;     // floats, -1 when absent
};
// Position only, + normal, + texture coordinates, all three (the demo's textured meshes).
extern const std::array<Layout, 4> kLayouts;

using Vec3 = std::array<double, 3>;

// A mesh written by FillMeshBuffers into std::vectors.
struct FilledMesh {
    Layout layout;
    int vertexCount = 0;
    std::vector<float> vertices;  // vertexCount * stride floats
    std::vector<unsigned int> elements;

    Vec3 Position(unsigned int v) const;
    Vec3 Normal(unsigned int v) const;  // layout must carry normals
    std::array<float, 2> Tex(unsigned int v) const;
};

// Fills the mesh in the given layout through FillMeshBuffers, as InitializeAttribLocations
// would. Adds a test failure when the fill leaves any float of the vertices or any element
// unwritten or writes past either array.
FilledMesh Fill(GlGeomBase& mesh, const Layout& layout);

// All eight floats of a vertex, whatever the layout stores: position, normal, texture (s, t).
using FullVertex = std::array<float, 8>;

// Compares the floats that the mesh's layout stores with `expected`, one entry per vertex,
// bit for bit (so -0.0 and +0.0 differ): "" when all agree, else the first difference.
std::string VertexBitsFault(const FilledMesh& mesh, const std::vector<FullVertex>& expected);

// Indices that are not below the vertex count (empty when all are in range).
std::vector<unsigned int> IndicesOutOfRange(const FilledMesh& mesh);

// Closure: after merging vertices of equal position, every edge must be used by exactly two
// triangles, once in each direction. Returns a description of the first fault, or "".
// weld = false checks the index graph as it is.
std::string ClosureFault(const FilledMesh& mesh, bool weld);

// Winding: every triangle must have positive area and a geometric normal (b - a) x (c - a)
// that agrees with each of its three vertex normals (dot > 0). Returns the first fault or "".
std::string WindingFault(const FilledMesh& mesh);

// --- GL side ---------------------------------------------------------------------------------

// A mesh class opened up for the GL tests: its GL names, and the number of calls that reached
// InitializeAttribLocations through the virtual slot (the draws' rebuilds go that way).
template <class Mesh>
class Inspectable : public Mesh {
  public:
    using Mesh::Mesh;
    void InitializeAttribLocations(int posLoc, int normalLoc, int texCoordsLoc) override {
        ++initCalls;
        Mesh::InitializeAttribLocations(posLoc, normalLoc, texCoordsLoc);
    }
    GLuint Vao() const { return this->vao; }
    GLuint Vbo() const { return this->vbo; }
    GLuint Ebo() const { return this->ebo; }
    int initCalls = 0;
};

// GL_BUFFER_SIZE of a buffer object, in bytes.
GLint BufferSize(GLuint buffer);
// The whole contents of a buffer object, read back with glGetBufferSubData.
std::vector<unsigned char> BufferBytes(GLuint buffer);
// The bytes of a plain array, for comparison with BufferBytes.
template <class T>
std::vector<unsigned char> BytesOf(const std::vector<T>& values) {
    const auto* p = reinterpret_cast<const unsigned char*>(values.data());
    return std::vector<unsigned char>(p, p + values.size() * sizeof(T));
}

// --- Rendering -----------------------------------------------------------------------------

// A program with position at location 0 and normal at 1, shaded max(N.L, 0) * 0.8 + 0.2 in
// grey on a black background; uniforms "mvp" (mat4) and "lightDir" (vec3, model space).
class NormalShadedProgram {
  public:
    NormalShadedProgram();
    ~NormalShadedProgram();
    bool Ok() const { return program_ != 0; }
    const std::string& Log() const { return log_; }
    // Makes the program current with a column-major mvp matrix and a light direction.
    void Use(const std::array<float, 16>& mvp, const Vec3& lightDir) const;

  private:
    GLuint program_ = 0;
    std::string log_;
};

// Column-major orthographic view: model scaled by `scale`, rotated by `pitch` about x then
// `yaw` about y (radians), depth range [-2, 2] after scaling.
std::array<float, 16> OrthoView(double scale, double pitch, double yaw);

// Renders draw() into a size x size offscreen target with depth test and back-face culling.
RgbaImage RenderOffscreen(int size, const std::function<void()>& draw);

// Number of pixels whose red channel exceeds `threshold`.
int CountLitPixels(const RgbaImage& image, int threshold);
// Pixels inside `region` (a test on the pixel centre in normalized device coordinates, -1 to 1)
// that are lit (red above `threshold`) when `lit`, or dark when not.
int CountPixelsIn(const RgbaImage& image, const std::function<bool(double x, double y)>& region,
                  bool lit, int threshold);
// Red channel of pixel (x, y), y counted from the bottom.
int RedAt(const RgbaImage& image, int x, int y);
// Where a picture goes for a person to look at: the scratch directory.
std::string PicturePath(const std::string& name);
