// Keyboard and framebuffer-size controls.
//
// Every command finishes its effect before the callback returns: a camera key recomputes
// the view, the projection and the eye-space lights; a lighting key rewrites "phGlobal";
// a light key rewrites the lights. Only the sphere, cylinder and torus defer their rebuild
// to their next draw. A key that changes a parameter table entry writes it through the table
// (SetParameterMember), which has each effect in one place; the keys' steps and limits are
// the keys' own. F is the exception: its step has no limit, the table's slider has one.
#include "app/Controls.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Camera.h"
#include "app/DemoGlobals.h"
#include "app/GlErrorReport.h"
#include "app/ParameterTable.h"
#include "app/Probe.h"
#include "app/SceneMeshes.h"
#include "app/SceneSetup.h"
#include "app/ShaderPrograms.h"
#include "app/ShadingModels.h"
#include "app/SplitView.h"

void UpdateCamera() {
    ComputeViewMatrix();
    ComputeProjection();
    LoadLights();  // the lights live in eye coordinates, which just moved
}

// Rebuilds the surface now; the other meshes rebuild at their next draw.
void Remesh() {
    const int n = meshResolution;
    RemeshSurface();
    sphereGeom.SetResolution(n, n);
    cylinderGeom.SetResolution(n, n, n);
    torusGeom.SetResolution(n, n, torusGeom.GetMinorRadius());
    ReportGlErrors();
}

namespace {

void Toggle(bool& flag) {
    flag = !flag;
}

// A switch of the parameter table turned over, with its effect.
void ToggleEntry(bool& flag) {
    SetParameterMember(flag, !flag);
}

// G: the next shading model, written through the parameter table as the panels write it, and
// which one it is on standard output. A model whose programs do not build is refused there,
// in one line on standard error, and the model in use stays.
void NextShadingModelKey() {
    const ParameterValue next{{static_cast<double>(NextShadingModel(shadingModel))}};
    if (SetParameter(FindParameter(shadingModelParameter), next).accepted) {
        std::printf("%s\n", shadingModels[shadingModel].name);
        std::fflush(stdout);
    }
}

// The azimuth turned by `angle`, wrapped once into [-pi, pi].
double TurnedAzimuth(double angle) {
    double azimuth = cameraAzimuth + angle;
    if (azimuth > kPi) {
        azimuth -= kTwoPi;
    } else if (azimuth < -kPi) {
        azimuth += kTwoPi;
    }
    return azimuth;
}

}  // namespace

void OnKey(GLFWwindow* window, int key, int /*scancode*/, int action, int mods) {
    if (action == GLFW_RELEASE) {
        return;  // press and repeat alike: a held key repeats its command
    }
    if (panelHoldsKeyboard) {
        return;  // the keys are being typed into a field of the parameter panel
    }
    const bool shift = (mods & GLFW_MOD_SHIFT) != 0;  // consulted by M and F only
    switch (key) {
        case GLFW_KEY_ESCAPE: glfwSetWindowShouldClose(window, GLFW_TRUE); break;
        case GLFW_KEY_TAB: Toggle(panelShown); break;
        case GLFW_KEY_1:
        case GLFW_KEY_2:
        case GLFW_KEY_3:
        case GLFW_KEY_4: ToggleEntry(sceneLights[key - GLFW_KEY_1].IsEnabled); break;
        case GLFW_KEY_R: ToggleEntry(runAnimation); break;
        case GLFW_KEY_W: ToggleEntry(wireframeMode); break;
        case GLFW_KEY_C: ToggleEntry(cullBackFaces); break;
        case GLFW_KEY_M:  // remeshes even when the resolution stays at its limit
            SetParameterMember(meshResolution,
                               shift ? std::min(meshResolution + 1, maxMeshResolution)
                                     : std::max(meshResolution - 1, minMeshResolution));
            break;
        case GLFW_KEY_F: animationStep *= shift ? std::sqrt(2.0) : std::sqrt(0.5); break;
        case GLFW_KEY_E: ToggleEntry(globalLighting.EnableEmissive); break;
        case GLFW_KEY_A: ToggleEntry(globalLighting.EnableAmbient); break;
        case GLFW_KEY_D: ToggleEntry(globalLighting.EnableDiffuse); break;
        case GLFW_KEY_S: ToggleEntry(globalLighting.EnableSpecular); break;
        case GLFW_KEY_V: ToggleEntry(globalLighting.LocalViewer); break;
        case GLFW_KEY_Q: ToggleEntry(hideObjects); break;
        case GLFW_KEY_G: NextShadingModelKey(); break;
        case GLFW_KEY_P: ToggleProbe(); break;
        case GLFW_KEY_F5: ForceProgramRebuild(); break;
        case GLFW_KEY_X: ToggleSplitView(); break;
        case GLFW_KEY_LEFT_BRACKET: StepSplitDivider(-1); break;
        case GLFW_KEY_RIGHT_BRACKET: StepSplitDivider(+1); break;
        case GLFW_KEY_RIGHT: SetParameterMember(cameraAzimuth, TurnedAzimuth(angleStep)); break;
        case GLFW_KEY_LEFT: SetParameterMember(cameraAzimuth, TurnedAzimuth(-angleStep)); break;
        case GLFW_KEY_DOWN:
            SetParameterMember(cameraElevation,
                               std::max(cameraElevation - angleStep, -maxElevation));
            break;
        case GLFW_KEY_UP:
            SetParameterMember(cameraElevation,
                               std::min(cameraElevation + angleStep, maxElevation));
            break;
        case GLFW_KEY_HOME:
            SetParameterMember(cameraZoom, std::max(cameraZoom - zoomStep, minZoom));
            break;
        case GLFW_KEY_END:
            SetParameterMember(cameraZoom, std::min(cameraZoom + zoomStep, maxZoom));
            break;
        default: break;  // any other key does nothing
    }
}

void OnFramebufferSize(GLFWwindow* /*window*/, int width, int height) {
    glViewport(0, 0, width, height);  // as reported, zero included
    // A minimised window reports 0; the projection needs a finite aspect.
    windowWidth = width == 0 ? 1 : width;
    windowHeight = height == 0 ? 1 : height;
    ComputeProjection();
}
