// Keyboard and framebuffer-size controls.
//
// Every command finishes its effect before the callback returns: a camera key recomputes
// the view, the projection and the eye-space lights; a lighting key rewrites "phGlobal";
// a light key rewrites the lights. Only the sphere, cylinder and torus defer their rebuild
// to their next draw.
#include "app/Controls.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Camera.h"
#include "app/DemoGlobals.h"
#include "app/GlErrorReport.h"
#include "app/Probe.h"
#include "app/SceneMeshes.h"
#include "app/SceneSetup.h"
#include "app/ShaderPrograms.h"
#include "app/ShadingModels.h"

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

bool Toggle(bool& flag) {
    flag = !flag;
    return flag;
}

void ToggleLight(int index) {
    Toggle(sceneLights[index].IsEnabled);
    LoadLights();
}

// G: the next shading model, and which one it is on standard output.
void NextShadingModelKey() {
    if (SelectShadingModel(NextShadingModel(shadingModel))) {
        std::printf("%s\n", shadingModels[shadingModel].name);
        std::fflush(stdout);
    }
}

void ToggleLightingTerm(bool& term) {
    Toggle(term);
    globalLighting.WriteToUniformBuffer();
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
        case GLFW_KEY_4: ToggleLight(key - GLFW_KEY_1); break;
        case GLFW_KEY_R: Toggle(runAnimation); break;
        case GLFW_KEY_W:
            glPolygonMode(GL_FRONT_AND_BACK, Toggle(wireframeMode) ? GL_LINE : GL_FILL);
            break;
        case GLFW_KEY_C:
            if (Toggle(cullBackFaces)) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
            break;
        case GLFW_KEY_M:
            meshResolution = shift ? std::min(meshResolution + 1, maxMeshResolution)
                                   : std::max(meshResolution - 1, minMeshResolution);
            Remesh();  // even when the resolution stayed at its limit
            break;
        case GLFW_KEY_F: animationStep *= shift ? std::sqrt(2.0) : std::sqrt(0.5); break;
        case GLFW_KEY_E: ToggleLightingTerm(globalLighting.EnableEmissive); break;
        case GLFW_KEY_A: ToggleLightingTerm(globalLighting.EnableAmbient); break;
        case GLFW_KEY_D: ToggleLightingTerm(globalLighting.EnableDiffuse); break;
        case GLFW_KEY_S: ToggleLightingTerm(globalLighting.EnableSpecular); break;
        case GLFW_KEY_V: ToggleLightingTerm(globalLighting.LocalViewer); break;
        case GLFW_KEY_Q: Toggle(hideObjects); break;
        case GLFW_KEY_G: NextShadingModelKey(); break;
        case GLFW_KEY_P: ToggleProbe(); break;
        case GLFW_KEY_F5: ForceProgramRebuild(); break;
        case GLFW_KEY_RIGHT:
            cameraAzimuth += angleStep;
            if (cameraAzimuth > kPi) {
                cameraAzimuth -= kTwoPi;
            }
            UpdateCamera();
            break;
        case GLFW_KEY_LEFT:
            cameraAzimuth -= angleStep;
            if (cameraAzimuth < -kPi) {
                cameraAzimuth += kTwoPi;
            }
            UpdateCamera();
            break;
        case GLFW_KEY_DOWN:
            cameraElevation = std::max(cameraElevation - angleStep, -maxElevation);
            UpdateCamera();
            break;
        case GLFW_KEY_UP:
            cameraElevation = std::min(cameraElevation + angleStep, maxElevation);
            UpdateCamera();
            break;
        case GLFW_KEY_HOME:
            cameraZoom = std::max(cameraZoom - zoomStep, minZoom);
            UpdateCamera();
            break;
        case GLFW_KEY_END:
            cameraZoom = std::min(cameraZoom + zoomStep, maxZoom);
            UpdateCamera();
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
