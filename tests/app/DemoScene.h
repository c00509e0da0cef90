// The whole demo scene set up once per test binary, as the program starts it: the globals at
// their initial values, the real set-up, the first projection. Right after that set-up the
// fixture takes a snapshot of everything a test may change and draws the program's first
// frame; between tests it puts the snapshot back.
#pragma once

#include "math/LinearR4.h"
#include "support/DemoFiles.h"  // the run directory the scene is read from
#include "support/GlTestContext.h"
#include "support/PngFile.h"

class DemoSceneTest : public GlTest {
  protected:
    void SetUp() override;     // the scene on first use, then the start state
    void TearDown() override;  // the start state again, for whatever runs next

    // The program's first frame, drawn right after the real set-up at the real start state
    // (window size, clock, camera, resolution, lights) into an offscreen target of the
    // start window's size.
    static const RgbaImage& FirstFrame();
};

// Puts the start state of the snapshot back: every global a key or a resize changes, the
// lighting records and materials, the mesh resolutions, the uniform buffer, the projection,
// viewport, polygon mode and culling.
void RestoreStartState();

// Draws one frame as the frame loop does (with the probe's read-back and arrows while the probe
// is on), into an offscreen target of width x height, and returns it opaque (the window shows
// no alpha). Adds a failure when OpenGL reports an error.
RgbaImage RenderFrameOffscreen(int width, int height);

// The framebuffer pixel (from the bottom left) that shows world point w in the view in use.
void PixelOf(const Vector3& w, int& x, int& y);
