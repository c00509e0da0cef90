// The demo's scene in the benchmarks' context.
#include "bench/BenchScene.h"

#include "app/Camera.h"
#include "app/DemoGlobals.h"
#include "app/SceneMeshes.h"
#include "app/SceneSetup.h"
#include "bench/BenchGlContext.h"

bool BenchScene::Acquire() {
    static bool done = false;
    if (!BenchGlContext::Acquire()) {
        return false;
    }
    if (!done) {
        done = true;
        SetProgramGlState();
        SetupScene();
        glfwGetFramebufferSize(BenchGlContext::Window(), &windowWidth, &windowHeight);
        glViewport(0, 0, windowWidth, windowHeight);
        ComputeProjection();
    }
    return true;
}

void BenchScene::SetProgramGlState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_CULL_FACE);
}

void BenchScene::SetMeshResolution(int n) {
    meshResolution = n;
    RemeshSurface();
    sphereGeom.SetResolution(n, n);
    cylinderGeom.SetResolution(n, n, n);
    torusGeom.SetResolution(n, n, torusGeom.GetMinorRadius());
}
