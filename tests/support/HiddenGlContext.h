// HiddenGlContext: the one hidden 800 x 600 GLFW window of a process whose OpenGL context the
// tests and the benchmarks share, made on first use. It is the context the demo gets (no
// version hints), with GLEW loaded; OpenGL 3.1 or later is required (uniform buffers, vertex
// arrays, buffer mapping, mipmaps). Needs no test framework, so the benchmarks use it too.
#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <string>

class HiddenGlContext {
  public:
    // Makes the context current and loads GLEW on the first call; true when it is usable.
    static bool Acquire();
    // Why Acquire failed (empty after success), with the window library's own descriptions.
    static const std::string& FailureReason();
    // The window that owns the context (null before a successful Acquire).
    static GLFWwindow* Window();
    // Drains the OpenGL error queue, so that one user's errors never reach the next.
    static void DrainErrors();
    // How many times Acquire has been called: whoever called it wanted OpenGL, context or not.
    static long Requests();
};
