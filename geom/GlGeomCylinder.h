// GlGeomCylinder: the closed unit cylinder, axis along y from -1 to +1, radius 1, with a bottom
// and a top cap made of concentric rings.
//
// Slice c lies at the angle theta = 2*pi*c/n, in the direction (-sin theta, 0, -cos theta) from
// the axis: slice 0 points to -z. The element buffer holds three consecutive ranges, bottom cap,
// top cap and side, so that the caps can be drawn with another texture than the side.
#pragma once

#include "geom/GlGeomBase.h"

class GlGeomCylinder : public GlGeomBase {
  public:
    // Stores the counts as given: n slices, S stacks along the side, R rings in each cap.
    GlGeomCylinder(int numSlices, int numStacks, int numCapRings)
        : numSlices(numSlices), numStacks(numStacks), numCapRings(numCapRings) {}

    int GetNumElements() const override;
    int GetVertexCountTextured() const override;
    int GetVertexCountPlain() const override;
    void FillMeshBuffers(float* vertexBuffer, unsigned int* EBOdataBuffer, int vertPosOffset,
                         int normalOffset, int texCoordsOffset, unsigned int stride) override;
    // The base operation; then the buffers match the counts (unless the fill failed).
    void InitializeAttribLocations(int posLoc, int normalLoc, int texCoordsLoc) override;
    const char* ClassName() const override { return "GlGeomCylinder"; }

    // Each draws one of the three element ranges. Whichever runs first after a resolution
    // change rebuilds the whole mesh; the other two then draw from the rebuilt buffers.
    void DrawSide();
    void DrawBottomCap();
    void DrawTopCap();
    // New counts: slices clamped to 3..255, stacks and cap rings to 1..255. No GL work.
    void SetResolution(int slices, int stacks, int capRings);

    int GetNumSlices() const { return numSlices; }
    int GetNumStacks() const { return numStacks; }
    int GetNumCapRings() const { return numCapRings; }
    bool BuffersCurrent() const { return buffersCurrent; }

  private:
    // Rebuilds the buffers when a resolution change made them stale.
    void RebuildIfStale();
    int CapElementCount() const;  // elements of one cap

    int numSlices;
    int numStacks;
    int numCapRings;
    bool buffersCurrent = false;  // true while the GL buffers match the three counts
};
