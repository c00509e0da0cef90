// The floor of the web figures: the least a WebGL 2 page of ours can be. The same window
// library, context and build options as the demo; each frame only clears the canvas.
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <emscripten.h>

namespace {

GLFWwindow* window = nullptr;

void Frame() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(window);
}

}  // namespace

int main() {
    glfwInit();
    window = glfwCreateWindow(800, 600, "Minimal page", nullptr, nullptr);
    if (window == nullptr) {
        return -1;
    }
    glfwMakeContextCurrent(window);
    emscripten_set_main_loop(Frame, 0, true);
    return 0;
}
