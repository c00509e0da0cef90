// GlGeomBase: the OpenGL side shared by every mesh generator (one vertex array, one vertex
// buffer, one element buffer); the vertex layout they all write is in GlGeomLayout.h.
#pragma once

#include "geom/GlGeomLayout.h"

class GlGeomBase {
  public:
    // --- What a subclass describes (pure virtual) ---
    // Number of unsigned ints in the element buffer (3 per triangle).
    virtual int GetNumElements() const = 0;
    // Vertex count when texture coordinates are stored: the texture seams repeat vertices.
    virtual int GetVertexCountTextured() const = 0;
    // Vertex count without texture coordinates: seam vertices are shared.
    virtual int GetVertexCountPlain() const = 0;
    // Writes every vertex and every element through plain pointers. Offsets are in floats
    // within a vertex, -1 for an absent attribute; stride is the floats per vertex. Writes
    // GetVertexCountTextured() vertices when texCoordsOffset >= 0, else GetVertexCountPlain().
    virtual void FillMeshBuffers(float* vertexBuffer, unsigned int* EBOdataBuffer,
                                 int vertPosOffset, int normalOffset, int texCoordsOffset,
                                 unsigned int stride) = 0;

    // --- The GL side (virtual: GlGeomCylinder and GlGeomTorus extend it) ---
    // Creates the GL objects on the first call, then (every call) sizes both buffers, records
    // the attribute layout in the vertex array and fills the buffers in place. normalLoc or
    // texCoordsLoc -1 leaves that attribute out. Needs the OpenGL context current.
    virtual void InitializeAttribLocations(int posLoc, int normalLoc, int texCoordsLoc);

    // Name that starts this class's messages ("GlGeomSphere").
    virtual const char* ClassName() const = 0;

    // Deletes the three GL objects while their context is still current and leaves the mesh
    // as if new: it must be initialized again before it is drawn.
    void ReleaseGlObjects();

    // How a mesh being destroyed learns whether an OpenGL context is current. The window
    // library knows; OpenGL itself offers no call that may be made without a context to ask.
    // Where the check says yes, the destructor releases the three objects. With no check set,
    // or when it says no (the demo's global meshes outlive the window and its context), the
    // destructor makes no OpenGL call and the objects go with their context.
    static void SetContextCheck(bool (*isContextCurrent)());

    GlGeomBase(const GlGeomBase&) = delete;
    GlGeomBase& operator=(const GlGeomBase&) = delete;

  protected:
    // Where a vertex's attributes go in the vertex buffer, as FillMeshBuffers receives them:
    // vertex v takes floats v*stride to v*stride + stride - 1; an attribute whose offset is
    // -1 is left out.
    struct VertexWriter {
        float* vertexBuffer;
        int vertPosOffset;
        int normalOffset;
        int texCoordsOffset;
        unsigned int stride;

        // Writes vertex `index`: position (x, y, z), normal (nx, ny, nz), texture (s, t).
        void Put(int index, float x, float y, float z, float nx, float ny, float nz, float s,
                 float t) const {
            float* v = vertexBuffer + static_cast<long>(index) * stride;
            v[vertPosOffset] = x;
            v[vertPosOffset + 1] = y;
            v[vertPosOffset + 2] = z;
            if (normalOffset >= 0) {
                v[normalOffset] = nx;
                v[normalOffset + 1] = ny;
                v[normalOffset + 2] = nz;
            }
            if (texCoordsOffset >= 0) {
                v[texCoordsOffset] = s;
                v[texCoordsOffset + 1] = t;
            }
        }
    };

    GlGeomBase() = default;
    // Virtual: the mesh classes are polymorphic, and a mesh may be owned through a pointer to
    // any class it derives from (the tests derive from the mesh classes to look inside them).
    virtual ~GlGeomBase();

    // Fails the assertion when InitializeAttribLocations has not been called yet.
    void CheckInitialized() const;
    // Draws `count` elements as triangles from element `firstElement`; leaves no vertex
    // array bound. Draws nothing while the buffers hold no mesh (a failed fill).
    void DrawElementRange(int count, int firstElement);

    unsigned int vao = 0;  // 0 until the first InitializeAttribLocations
    unsigned int vbo = 0;
    unsigned int ebo = 0;
    int posLoc = 0;
    int normalLoc = 0;     // -1: the mesh carries no normals
    int texCoordsLoc = 0;  // -1: the mesh carries no texture coordinates
    // True when the last InitializeAttribLocations filled both buffers; false when a buffer
    // could not be mapped, so that the subclass keeps the mesh stale and rebuilds it later.
    bool buffersFilled = false;

  private:
    static bool (*contextCheck)();  // set by SetContextCheck; null: never asked

    // True once a failed mapping has been reported, until a fill succeeds again: a mesh that
    // keeps failing retries at every draw but reports it once.
    bool mapFailureReported = false;
};
