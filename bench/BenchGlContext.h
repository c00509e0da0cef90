// BenchGlContext: the one hidden 800 x 600 GLFW window whose OpenGL context the benchmarks
// that need the real driver share, made on first use.
#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace BenchGlContext {
// Makes the window and its context current on the first call and loads GLEW; true when that
// worked. The context is whatever the driver gives by default, as the demo asks for.
bool Acquire();
GLFWwindow* Window();
}  // namespace BenchGlContext
