// The demo between its platform and its subsystems: start, banner, set-up and one frame.
#include "app/PhongDemo.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdio>

#include "app/scene/Camera.h"
#include "app/Controls.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/GlErrorReport.h"
#include "app/ParameterTable.h"
#include "app/Platform.h"  // the window, the loader line and the frame loop of this platform
#include "app/probe/Probe.h"
#include "app/probe/ProbeArrowDrawing.h"
#include "app/scene/SceneDrawing.h"
#include "app/scene/SceneSetup.h"
#include "app/scene/SplitView.h"

namespace {

void PrintBanner() {
    std::printf("Renderer: %s\n", glGetString(GL_RENDERER));
    std::printf("OpenGL version supported %s\n", glGetString(GL_VERSION));
    std::printf("Supported GLSL version is %s.\n", glGetString(GL_SHADING_LANGUAGE_VERSION));
    std::printf("%s", LoaderLine().c_str());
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
    std::printf("%s", AddedKeysLine().c_str());
}

void SetFixedGlState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    SendParameterEffect(ParameterEffect::kPolygonMode);
    SendParameterEffect(ParameterEffect::kCulling);  // default mode and winding: back, CCW front
}

// Makes proceduralProgram current and looks up its per-draw uniforms.
void UseProceduralProgram() {
    glUseProgram(proceduralProgram);
    modelviewLocation = glGetUniformLocation(proceduralProgram, "modelviewMatrix");
    applyTextureLocation = glGetUniformLocation(proceduralProgram, "applyTexture");
}

// What a frame draws after its clear. The light markers are drawn with the procedural program
// and texturing off. The program is made current again although RenderFrame's clear left it
// so: each step of the frame makes the program it uses current and looks up its locations
// itself, as DrawScene does before every part, so that no step depends on what the step
// before it left behind. RenderFrame's first call serves the clock (a uniform goes to the
// current program), this one the markers.
void DrawFrameContents() {
    UseProceduralProgram();
    glUniform1i(applyTextureLocation, 0);
    DrawLightMarkers();
    DrawScene();
}

}  // namespace

void RenderFrame() {
    AdvanceAnimationClock();
    UseProceduralProgram();
    glUniform1f(currentTimeLocation, static_cast<float>(animationClock));

    static const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const GLfloat farDepth = 1.0f;
    glClearBufferfv(GL_COLOR, 0, black);
    glClearBufferfv(GL_DEPTH, 0, &farDepth);

    if (splitOn) {
        DrawSplitPicture(DrawFrameContents);  // the picture twice, a shading model on each side
    } else {
        DrawFrameContents();
    }
    ReportGlErrors();
    NoteFrameDrawn();
}

void RenderDemoFrame() {
    RenderFrame();
    UpdateProbe();  // reads the frame back (nothing while the probe is off), for its numbers
    DrawProbeArrows();
}

void PrepareOtherShadingModels() {
    PrepareOtherStages(DrawFrameContents, {PrepareProbePass, PrepareProbeArrows});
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
    RunFrameLoop(window);  // a browser page never comes back from it (Platform.h)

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
