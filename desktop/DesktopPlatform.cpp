// DesktopPlatform: the demo on the desktop (Platform.h): a GLFW window whose context is chosen
// by version, GLEW as the loader, and a frame loop that waits for events, draws the parameter
// panel over the picture and rebuilds the programs when their GLSL files are edited.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/scene/DemoGlobals.h"
#include "desktop/DesktopPanel.h"
#include "desktop/ExerciseOverlay.h"
#include "desktop/GlContextChoice.h"
#include "desktop/GlslErrorOverlay.h"
#include "app/KeyTable.h"  // the added keys' line
#include "app/PhongDemo.h"
#include "app/Platform.h"
#include "app/probe/Probe.h"
#include "app/probe/ProbeArrowDrawing.h"
#include "app/scene/ShaderPrograms.h"

namespace {

// Whether the window library's last description on standard error still waits for its end
// of line: it is written as it comes, with no newline added.
bool glfwErrorLineOpen = false;

// Writes a line of the demo's own on standard error, on a line of its own.
void PrintErrorLine(const std::string& line) {
    if (glfwErrorLineOpen) {
        std::fputc('\n', stderr);
        glfwErrorLineOpen = false;
    }
    std::fputs(line.c_str(), stderr);
}

}  // namespace

void OnGlfwError(int /*code*/, const char* description) {
    std::fputs(description, stderr);
    const size_t length = std::strlen(description);
    glfwErrorLineOpen = length > 0 && description[length - 1] != '\n';
}

// A default context older than OpenGL 3.1 is replaced by a core one where the driver has one
// (GlContextChoice.h). The first window goes only once its successor exists: the program
// ends only when it has no window at all.
GLFWwindow* CreateDemoWindow() {
    GLFWwindow* window =
        glfwCreateWindow(windowWidth, windowHeight, "Phong Demo", nullptr, nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    const GlContextChoice choice =
        ChooseGlContext(glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR),
                        glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR));
    if (!choice.makeCoreContext) {
        return window;
    }
    PrintErrorLine(choice.notice);
    HintCoreGlContext();
    GLFWwindow* core = glfwCreateWindow(windowWidth, windowHeight, "Phong Demo", nullptr, nullptr);
    glfwDefaultWindowHints();
    if (core == nullptr) {
        PrintErrorLine(choice.keepNotice);
        return window;
    }
    glfwDestroyWindow(window);
    return core;
}

std::string LoaderLine() {
    return std::string("Using GLEW version ") +
           reinterpret_cast<const char*>(glewGetString(GLEW_VERSION)) + ".\n";
}

std::string AddedKeysLine() {
    return AddedKeysText(exerciseOn);
}

// The frame loop, with the parameter panel over the picture when Tab has shown it, and the
// errors of a failed GLSL rebuild. Both live as long as the loop, and so end before the window
// library does. The panel's widgets run before the scene is drawn, so that what a slider
// changed is in the picture it is seen with.
void RunFrameLoop(GLFWwindow* window) {
    DesktopPanel panel(window);
    GlslErrorOverlay glslErrors(window);
    std::unique_ptr<ExerciseOverlay> exercise;  // PhongExercise's check, K
    if (desktopExercise != nullptr) {
        exercise = std::make_unique<ExerciseOverlay>(window, *desktopExercise);
    }
    while (!glfwWindowShouldClose(window)) {
        panel.BuildFrame();
        RenderDemoFrame();  // the probe reads the frame back before the panel is drawn over it
        panel.DrawFrame();
        glslErrors.Draw();
        if (exercise) {
            exercise->Draw();
        }
        glfwSwapBuffers(window);
        PrepareOtherShadingModels();        // into the back buffer, which the next frame clears
        glfwWaitEventsTimeout(1.0 / 60.0);  // key and resize callbacks run in here
        RebuildProgramsIfGlslChanged();     // the GLSL files, edited while the demo runs
        if (exercise) {
            exercise->CheckIfAsked();  // offscreen; the next frame is the student's again
        }
    }
    ReleaseProbe();
    ReleaseProbeArrows();
}
