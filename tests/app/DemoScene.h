// The whole demo scene set up once per test binary, in the run directory, on the shared
// test context; and a reset to the start state between tests.
#pragma once

#include "support/GlTestContext.h"

class DemoSceneTest : public GlTest {
  protected:
    void SetUp() override;     // the scene on first use, then the start state
    void TearDown() override;  // the start state again, for whatever runs next
};

// Puts every global the keyboard changes back to its start value and rewrites what depends
// on it: view, projection, lights, "phGlobal", polygon mode, culling, meshes, viewport.
void ResetDemoState();

// The directory that holds the GLSL files and the textures (the demo's working directory).
const char* DemoRunDir();
