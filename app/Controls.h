// Keyboard and framebuffer-size callbacks.
#pragma once

#include "common/MathConstants.h"

struct GLFWwindow;

// --- Limits and steps of the keys; the parameter table keeps the same bounds -------------
constexpr double angleStep = 0.01;               // radians per key event
constexpr double maxElevation = kHalfPi - 0.05;  // 1.5207963267948965: never straight down/up
constexpr double zoomStep = 0.2;
constexpr double minZoom = -15.0;  // nearest
constexpr double maxZoom = 50.0;   // farthest
constexpr int minMeshResolution = 3;
constexpr int maxMeshResolution = 80;

// Key callback: press and repeat run the key's command, release is ignored.
void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);

// Framebuffer-size callback: viewport, stored window size (0 replaced by 1), projection.
void OnFramebufferSize(GLFWwindow* window, int width, int height);

// What a camera change needs besides: the view, the projection and the eye-space lights.
void UpdateCamera();

// Applies meshResolution: the surface now, the other meshes at their next draw.
void Remesh();
