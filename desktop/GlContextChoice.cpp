// The demo's choice of OpenGL context.
#include "desktop/GlContextChoice.h"

#include <GLFW/glfw3.h>

namespace {

// The oldest OpenGL the shaders run on, and the core profile asked for below it.
constexpr int kNeededMajor = 3, kNeededMinor = 1;
constexpr int kCoreMajor = 3, kCoreMinor = 3;

std::string VersionText(int major, int minor) {
    return std::to_string(major) + "." + std::to_string(minor);
}

}  // namespace

GlContextChoice ChooseGlContext(int major, int minor) {
    GlContextChoice choice;
    if (major > kNeededMajor || (major == kNeededMajor && minor >= kNeededMinor)) {
        return choice;
    }
    choice.makeCoreContext = true;
    choice.notice = "PhongDemo: the default OpenGL context is " + VersionText(major, minor) +
                    ", older than the " + VersionText(kNeededMajor, kNeededMinor) +
                    " the shaders need; making an OpenGL " + VersionText(kCoreMajor, kCoreMinor) +
                    " core profile context instead.\n";
    choice.keepNotice = "PhongDemo: no OpenGL " + VersionText(kCoreMajor, kCoreMinor) +
                        " core profile context could be made; going on with the default " +
                        VersionText(major, minor) + " context.\n";
    return choice;
}

void HintCoreGlContext() {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, kCoreMajor);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, kCoreMinor);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // macOS makes a core context only when it is also forward-compatible.
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
}
