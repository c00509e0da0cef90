// Keyboard and framebuffer-size callbacks.
#pragma once

struct GLFWwindow;

// Key callback: press and repeat run the key's command (KeyTable.h), release is ignored.
void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);

// Framebuffer-size callback: viewport, stored window size (0 replaced by 1), projection.
void OnFramebufferSize(GLFWwindow* window, int width, int height);
