// Entry point of the demo: window, OpenGL loader, banner, set-up and the frame loop.
#pragma once

struct GLFWwindow;

// Runs the demo until its window closes. Returns 0 after a normal end, -1 when the window
// or the OpenGL loader cannot be set up.
int RunPhongDemo();

// Everything between the loaded OpenGL and the frame loop, on the window's current context:
// the banner, the callbacks, the fixed OpenGL state, the scene and the first projection.
void PrepareDemo(GLFWwindow* window);

// The window library's error callback: writes the description to standard error as it is.
void OnGlfwError(int code, const char* description);

// Advances the animation clock by one step, keeping it in [0, 1).
void AdvanceAnimationClock();

// Draws one frame into the bound framebuffer without swapping: advances the clock, sends it
// to the procedural program, clears, draws the light markers and the scene, reports errors.
void RenderFrame();
