// GlGeomCone: the closed unit cone, axis along y, base disc of radius 1 at y = -1 and apex at
// y = +1, as GlGeomCylinder's axis and slices run: slice c lies at the angle
// theta = 2*pi*c/n, in the direction (-sin theta, 0, -cos theta) from the axis.
//
// The side's normal at angle theta is (2 * direction + (0, 1, 0)) / sqrt(5): the slope of a
// cone twice as tall as its radius. The apex is one vertex per slice, with the normal of the
// middle of that slice, so that the side shades smoothly up to the point.
#pragma once

#include "geom/GlGeomBase.h"

class GlGeomCone : public GlGeomBase {
  public:
    // Stores the count as given: n slices around the axis.
    explicit GlGeomCone(int numSlices) : numSlices(numSlices) {}

    int GetNumElements() const override;
    int GetVertexCountTextured() const override;
    int GetVertexCountPlain() const override;
    void FillMeshBuffers(float* vertexBuffer, unsigned int* EBOdataBuffer, int vertPosOffset,
                         int normalOffset, int texCoordsOffset, unsigned int stride) override;
    const char* ClassName() const override { return "GlGeomCone"; }

    // Draws the whole cone, base and side.
    void Draw();

    int GetNumSlices() const { return numSlices; }

  private:
    int numSlices;
};
