// The shading tests' quad cut into a fine grid, drawable both by the demo's programs and by
// the fixed-function pipeline, so that per-vertex lighting can stand in for per-pixel.
#pragma once

#include <GL/glew.h>

// The quad of points (x, y, 0) with x and y in [-1, 1], the normal (slopeX*x, slopeY*y, 1) at
// (x, y) (not unit length) and texture coordinates ((x+1)/2, (y+1)/2), as TestQuad, but cut
// into cellsPerSide x cellsPerSide square cells of two counter-clockwise triangles each:
//
//   y = 1   +---+---+        (cellsPerSide + 1)^2 vertices, row by row from y = -1,
//           | / | / |        x from -1 within a row;
//           +---+---+        6 * cellsPerSide^2 indices, each cell split along its
//           | / | / |        diagonal from (x0, y0) to (x1, y1).
//   y = -1  +---+---+
//         x = -1     x = 1
class TessellatedQuad {
  public:
    TessellatedQuad(int cellsPerSide, double slopeX, double slopeY);
    ~TessellatedQuad();
    TessellatedQuad(const TessellatedQuad&) = delete;
    TessellatedQuad& operator=(const TessellatedQuad&) = delete;

    // With the current program, from the generic attributes 0 (position), 1 (normal) and 2
    // (texture coordinates) of the demo's layout.
    void Draw() const;
    // With no program, from the fixed-function vertex, normal and texture-coordinate arrays
    // (compatibility contexts only).
    void DrawFixedFunction() const;

  private:
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint genericArrays_ = 0;        // vertex array object of Draw
    GLuint fixedFunctionArrays_ = 0;  // vertex array object of DrawFixedFunction
    GLsizei indexCount_ = 0;
};
