// Meshes for the shading tests, in the demo's vertex layout (position at 0, normal at 1,
// texture coordinates at 2, as interleaved floats).
#pragma once

#include <GL/glew.h>

// The quad of points (x, y, 0) with x and y in [-1, 1], texture coordinates ((x+1)/2,
// (y+1)/2) and the normal (slopeX*x, slopeY*y, 1) at (x, y). That normal is linear in the
// position, so the rasteriser interpolates exactly it at every pixel. Wound counter-clockwise
// seen from +z, or clockwise when `clockwise` (to draw it as a back face).
class TestQuad {
  public:
    enum Arrays { PositionsNormalsTexCoords, PositionsOnly };
    TestQuad(double slopeX, double slopeY, bool clockwise, Arrays arrays);
    ~TestQuad();
    TestQuad(const TestQuad&) = delete;
    TestQuad& operator=(const TestQuad&) = delete;
    void Draw() const;

  private:
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
};

// A unit sphere of latitude-longitude triangles, for the picture of a lit scene.
class TestSphere {
  public:
    TestSphere(int slices, int stacks);
    ~TestSphere();
    TestSphere(const TestSphere&) = delete;
    TestSphere& operator=(const TestSphere&) = delete;
    void Draw() const;

  private:
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    int vertexCount_ = 0;
};
