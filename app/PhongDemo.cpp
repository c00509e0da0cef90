// Program entry and frame loop.
#include "app/PhongDemo.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Camera.h"
#include "app/Controls.h"
#include "app/DemoGlobals.h"
#include "app/GlContextChoice.h"
#include "app/GlErrorReport.h"
#include "app/ParameterTable.h"
#include "app/Probe.h"
#include "app/ProbeArrowDrawing.h"
#include "app/SceneDrawing.h"
#include "app/SceneSetup.h"
#include "app/ShaderPrograms.h"
#ifdef __EMSCRIPTEN__
#include "web/WebPlatform.h"  // what the browser build does differently
#else
#include "app/DesktopPanel.h"  // a page has its own parameter panel
#endif

namespace {

void PrintBanner() {
    std::printf("Renderer: %s\n", glGetString(GL_RENDERER));
    std::printf("OpenGL version supported %s\n", glGetString(GL_VERSION));
    std::printf("Supported GLSL version is %s.\n", glGetString(GL_SHADING_LANGUAGE_VERSION));
#ifdef __EMSCRIPTEN__
    std::printf("%s", webLoaderLine);  // no loader in a browser
#else
    std::printf("Using GLEW version %s.\n", glewGetString(GLEW_VERSION));
#endif
    std::printf("------------------------------\n");
    // F, C and 1 to 4 work as well but are not listed.
    std::printf("Press 'r' or 'R' (Run) to toggle(off and on) running the animation.\n");
    std::printf("Press arrow keys to adjust the view direction.\n");
    std::printf("Press HOME or END to closer to and farther away from the scene.\n");
    std::printf("Press 'w' or 'W' (wireframe) to toggle whether wireframe or fill mode.\n");
    std::printf("Press 'M' (mesh) to increase the mesh resolution.\n");
    std::printf("Press 'm' (mesh) to decrease the mesh resolution.\n");
    std::printf("Press 'E' key (Emissive) to toggle rendering Emissive light.\n");
    std::printf("Press 'A' key (Ambient) to toggle rendering Ambient light.\n");
    std::printf("Press 'D' key (Diffuse) to toggle rendering Diffuse light.\n");
    std::printf("Press 'S' key (Specular) to toggle rendering Specular light.\n");
    std::printf("Press 'V' key (Viewer) to toggle using a local viewer.\n");
    std::printf("Press 'Q' key to toggle viewing all the objects besides the floor.\n");
    std::printf("Press ESCAPE to exit.\n");
}

void SetFixedGlState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT_AND_BACK, wireframeMode ? GL_LINE : GL_FILL);
    glEnable(GL_CULL_FACE);  // default cull mode and winding: back faces, CCW is front
}

// Whether the window library's last description on standard error still waits for its end
// of line: it is written as it comes, with no newline added.
bool glfwErrorLineOpen = false;

#ifdef __EMSCRIPTEN__
// The "Phong Demo" canvas with its context; a page always gets WebGL 2 (WebPlatform.h).
GLFWwindow* CreateDemoWindow() {
    return glfwCreateWindow(windowWidth, windowHeight, "Phong Demo", nullptr, nullptr);
}
#else
// Writes a line of the demo's own on standard error, on a line of its own.
void PrintErrorLine(const std::string& line) {
    if (glfwErrorLineOpen) {
        std::fputc('\n', stderr);
        glfwErrorLineOpen = false;
    }
    std::fputs(line.c_str(), stderr);
}

// The "Phong Demo" window with its context, not yet current; null when none can be made. A
// default context older than OpenGL 3.1 is replaced by a core one where the driver has one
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
#endif

// Makes proceduralProgram current and looks up its per-draw uniforms.
void UseProceduralProgram() {
    glUseProgram(proceduralProgram);
    modelviewLocation = glGetUniformLocation(proceduralProgram, "modelviewMatrix");
    applyTextureLocation = glGetUniformLocation(proceduralProgram, "applyTexture");
}

#ifndef __EMSCRIPTEN__
// The frame loop, with the parameter panel over the picture when Tab has shown it. The panel
// lives as long as the loop, and so ends before the window library does.
void RunFrameLoop(GLFWwindow* window) {
    DesktopPanel panel(window);
    while (!glfwWindowShouldClose(window)) {
        RenderFrame();
        UpdateProbe();  // reads the frame back before the panel is drawn over it
        DrawProbeArrows();
        panel.Draw();
        glfwSwapBuffers(window);
        glfwWaitEventsTimeout(1.0 / 60.0);  // key and resize callbacks run in here
        RebuildProgramsIfGlslChanged();     // the GLSL files, edited while the demo runs
    }
    ReleaseProbe();
}
#endif

}  // namespace

void RenderFrame() {
    AdvanceAnimationClock();
    UseProceduralProgram();
    glUniform1f(currentTimeLocation, static_cast<float>(animationClock));

    static const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const GLfloat farDepth = 1.0f;
    glClearBufferfv(GL_COLOR, 0, black);
    glClearBufferfv(GL_DEPTH, 0, &farDepth);

    // The light markers are drawn with the procedural program and texturing off. The program
    // is made current again although the clear left it so: each step of the frame makes the
    // program it uses current and looks up its locations itself, as DrawScene does before
    // every part, so that no step depends on what the step before it left behind. The first
    // call serves the clock (a uniform goes to the current program), this one the markers.
    UseProceduralProgram();
    glUniform1i(applyTextureLocation, 0);
    DrawLightMarkers();
    DrawScene();

    ReportGlErrors();
}

void OnGlfwError(int /*code*/, const char* description) {
    std::fputs(description, stderr);
    const size_t length = std::strlen(description);
    glfwErrorLineOpen = length > 0 && description[length - 1] != '\n';
}

void AdvanceAnimationClock() {
    // The r key stops the clock: while runAnimation is false the picture stands still.
    if (!runAnimation) {
        return;
    }
    const double t = animationClock + animationStep;
    animationClock = t - std::floor(t);
}

int RunPhongDemo() {
    glfwSetErrorCallback(OnGlfwError);
    glfwInit();  // a failure shows up as a null window below

    GLFWwindow* window = CreateDemoWindow();
    if (window == nullptr) {
        std::printf("Failed to create GLFW window!\n");
        return -1;
    }
    glfwMakeContextCurrent(window);
    if (glewInit() != GLEW_OK) {
        std::printf("Failed to initialize GLEW!.\n");
        return -1;
    }

    PrepareDemo(window);
#ifdef __EMSCRIPTEN__
    RunFrameLoopInBrowser(window);  // a page may not block: the browser calls each frame
#else
    RunFrameLoop(window);
#endif

    glfwTerminate();
    return 0;
}

void PrepareDemo(GLFWwindow* window) {
    PrintBanner();
    glfwSetFramebufferSizeCallback(window, OnFramebufferSize);
    glfwSetKeyCallback(window, OnKey);
    SetFixedGlState();
    ReportGlErrors();

    SetupScene();

    // On a scaled desktop the framebuffer is larger than the 800 x 600 window asked for:
    // start from the framebuffer's real size, as the resize callback does later.
    glfwGetFramebufferSize(window, &windowWidth, &windowHeight);
    glViewport(0, 0, windowWidth, windowHeight);
    if (windowWidth == 0)
        windowWidth = 1;
    if (windowHeight == 0)
        windowHeight = 1;
    ComputeProjection();
    RecordParameterStartValues();  // what the parameter table's reset goes back to
}
