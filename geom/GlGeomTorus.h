// GlGeomTorus: a torus around the y axis; the tube's central circle has radius 1 in the plane
// y = 0 and the tube's own radius is minorRadius.
//
// Ring i lies at theta = 2*pi*i/A in the direction (ex, ez) = (-sin theta, -cos theta) from the
// axis (ring 0 on the -z side); side j of a ring at phi = 2*pi*j/B around the tube, with
// (a, b) = (-cos phi, -sin phi): side 0 is nearest the axis, side B/4 the lowest point.
//   position ((1 + r a) ex, r b, (1 + r a) ez), normal (a ex, b, a ez), texture (i/A, j/B)
#pragma once

#include "geom/GlGeomBase.h"

class GlGeomTorus : public GlGeomBase {
  public:
    // Stores the values as given: B sides around the tube, A rings around the axis.
    GlGeomTorus(int numSides, int numRings, float minorRadius)
        : numSides(numSides), numRings(numRings), minorRadius(minorRadius) {}

    int GetNumElements() const override;
    int GetVertexCountTextured() const override;
    int GetVertexCountPlain() const override;
    void FillMeshBuffers(float* vertexBuffer, unsigned int* EBOdataBuffer, int vertPosOffset,
                         int normalOffset, int texCoordsOffset, unsigned int stride) override;
    // The base operation; then the buffers match the counts (unless the fill failed).
    void InitializeAttribLocations(int posLoc, int normalLoc, int texCoordsLoc) override;
    const char* ClassName() const override { return "GlGeomTorus"; }

    // Draws the whole torus, first rebuilding the buffers if they are stale.
    void Draw();
    // New counts, each clamped to 3..255, and the new tube radius; a change of any of them
    // (a NaN radius always counts as one) makes the buffers stale. No GL work.
    void SetResolution(int sides, int rings, float radius);

    int GetNumSides() const { return numSides; }
    int GetNumRings() const { return numRings; }
    float GetMinorRadius() const { return minorRadius; }
    bool BuffersCurrent() const { return buffersCurrent; }

  private:
    int numSides;
    int numRings;
    float minorRadius;
    bool buffersCurrent = false;  // true while the GL buffers match the counts
};
