// The demo's start and its frame, the same on every platform: the platform (Platform.h) gives
// the window, the loader line and the frame loop, which draws each frame with RenderDemoFrame.
#pragma once

struct GLFWwindow;

// Runs the demo until its window closes. Returns 0 after a normal end, -1 when the window
// or the OpenGL loader cannot be set up.
int RunPhongDemo();

// Everything between the loaded OpenGL and the frame loop, on the window's current context:
// the banner, the callbacks, the fixed OpenGL state, the scene and the first projection.
void PrepareDemo(GLFWwindow* window);

// Advances the animation clock by one step, keeping it in [0, 1).
void AdvanceAnimationClock();

// Draws one frame into the bound framebuffer without swapping: advances the clock, sends it
// to the procedural program, clears, draws the light markers and the scene, reports errors.
void RenderFrame();

// One frame as every platform and the tests' offscreen frame draw it: RenderFrame, then the
// probe's read-back of that frame (nothing while the probe is off) and its arrows over it.
// A platform draws its own panels over the result.
void RenderDemoFrame();

// Called by the frame loop after a frame has been shown, where it would wait, and before the
// next frame's drawing: makes the shading models not in use and the probe ready to draw at
// once (ShaderPrograms.h, PrepareOtherStages), one program a frame, drawing with it into the
// bound framebuffer, which the next frame clears. Most calls do nothing.
void PrepareOtherShadingModels();
