// The desktop's parameter panel over frames of the real scene, for the tests that run it on
// each kind of context the demo may get.
#pragma once

struct GLFWwindow;

// On the scene set up in `window`'s current context, at its start state, with the panel made
// for that window: hidden, the panel leaves the frame as the demo alone draws it, byte for
// byte; Tab shows it over the left of the picture, changing no pixel right of it and leaving
// the OpenGL state as it was (the wireframe stays lines, culling on, depth test on, no
// blending); Tab hides it again. The frames are `width` x `height`, the window's size; the
// one with the panel is written to `picture` in the working directory.
void ExpectPanelOnlyWhileTabbed(GLFWwindow* window, int width, int height, const char* picture);
