// Drawing the probe's arrows (ProbeArrows.h) into the frame, with its depth, so that they
// stand on the surface: a shaft from the project's cylinder and a head from its cone, each in
// its colour shaded by its direction, by a small program of their own that the demo's GLSL
// edits do not touch. They leave a small disc around the probed pixel as the scene drew it.
#pragma once

#include <vector>

#include "app/probe/ProbeArrows.h"

// Called once a frame after UpdateProbe, with the frame's framebuffer bound and the frame's
// depth in it: while the probe is placed and its pixel lies on an object, draws that point's
// arrows, leaving the disc of kClearRadius around the probed pixel untouched, so that the
// ring shows the colour the panel explains and the glint around it. Otherwise draws nothing.
void DrawProbeArrows();
// The arrows at the eye-space point `base`, as DrawProbeArrows draws them, with the frame's
// projection, none of them within kClearRadius of `keepClear` (window coordinates). Leaves
// the program, polygon mode, culling and blending as they were.
void DrawArrowsAt(const Vector3& base, const std::vector<ProbeArrow>& arrows,
                  const WindowPoint& keepClear);
// The warm-up's step for the arrows (ShaderPrograms.h): builds their program and meshes when
// not yet tried, and draws one arrow with the frame's projection into the bound framebuffer,
// whose next clear hides it, so that the probe's first arrows do not wait for the driver.
// False when there was nothing to do.
bool PrepareProbeArrows();
// Deletes the arrows' program and meshes, the context still current.
void ReleaseProbeArrows();
