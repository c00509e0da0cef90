// Platform: the few things the demo asks of the platform it runs on. The desktop's answers
// are in desktop/DesktopPlatform.cpp (GLFW's window and GLEW), the browser's in web/WebPlatform.cpp
// (Emscripten's canvas and WebGL 2); CMake builds exactly one of them into the program, and
// the demo's own code never asks which.
//
// RunPhongDemo (PhongDemo.h) calls them in this order, on the program's one thread:
//
//   glfwSetErrorCallback(OnGlfwError)   the first call, before the window library starts
//   CreateDemoWindow()                  after glfwInit; then its context is made current
//                                       and the loader started
//   LoaderLine(), AddedKeysLine()       in the banner, by PrepareDemo
//   RunFrameLoop(window)                after PrepareDemo, until the window closes
//
// Each platform draws a frame with RenderFrame (PhongDemo.h) and takes the key and resize
// callbacks that PrepareDemo installed; what it adds around them is its own.
#pragma once

#include <string>

struct GLFWwindow;

// The window library's error callback: writes the description to standard error as it is.
void OnGlfwError(int code, const char* description);

// The "Phong Demo" window with its OpenGL context, not yet current, windowWidth by
// windowHeight (DemoGlobals.h); null when none can be made.
GLFWwindow* CreateDemoWindow();

// The banner's line about the OpenGL loader, newline included.
std::string LoaderLine();

// The banner's line after the command list that names the keys the demo adds on this
// platform, newline included; empty where the platform lists every key itself (the page).
std::string AddedKeysLine();

// Runs frames on the prepared window until it is closed; the desktop returns then, with the
// window library still running. A browser page may not block, so there the browser calls each
// frame and this never returns: the platform ends the window library itself.
void RunFrameLoop(GLFWwindow* window);
