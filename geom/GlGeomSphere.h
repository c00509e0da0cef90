// GlGeomSphere: the unit sphere (radius 1, centre at the origin) as a latitude-longitude mesh.
//
// Column c lies at longitude theta = 2*pi*c/n, ring j at polar angle phi = pi*j/S from the
// south pole (y = -1). A point is (-sin phi sin theta, -cos phi, -sin phi cos theta) and its
// normal is the same vector: column 0, the texture seam, lies in the half-plane x = 0, z < 0.
#pragma once

#include "geom/GlGeomBase.h"

class GlGeomSphere : public GlGeomBase {
  public:
    // Stores the counts as given (n slices around y, S stacks from pole to pole).
    GlGeomSphere(int numSlices, int numStacks) : numSlices(numSlices), numStacks(numStacks) {}

    int GetNumElements() const override;
    int GetVertexCountTextured() const override;
    int GetVertexCountPlain() const override;
    void FillMeshBuffers(float* vertexBuffer, unsigned int* EBOdataBuffer, int vertPosOffset,
                         int normalOffset, int texCoordsOffset, unsigned int stride) override;
    const char* ClassName() const override { return "GlGeomSphere"; }

    // Draws the whole sphere, first rebuilding the buffers if the counts changed since the
    // last draw (the first draw always rebuilds once more).
    void Draw();
    // New counts, each clamped to 3..255; no GL work until the next Draw.
    void SetResolution(int slices, int stacks);

    int GetNumSlices() const { return numSlices; }
    int GetNumStacks() const { return numStacks; }

  private:
    int numSlices;
    int numStacks;
    int builtSlices = 0;  // numSlices at the last rebuild done by Draw
    int builtStacks = 0;  // numStacks at the last rebuild done by Draw
};
