// Keyboard and framebuffer-size controls.
#include "app/Controls.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/Camera.h"
#include "app/DemoGlobals.h"

void OnKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    if (action == GLFW_RELEASE) {
        return;
    }
    switch (key) {
        case GLFW_KEY_ESCAPE:
            glfwSetWindowShouldClose(window, GLFW_TRUE);
            break;
        default:
            break;
    }
}

void OnFramebufferSize(GLFWwindow* /*window*/, int width, int height) {
    glViewport(0, 0, width, height);
    windowWidth = width == 0 ? 1 : width;
    windowHeight = height == 0 ? 1 : height;
    ComputeProjection();
}
