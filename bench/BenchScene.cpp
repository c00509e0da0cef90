// The demo's scene in the benchmarks' context.
#include "bench/BenchScene.h"

#include <cstdio>

#include "app/PhongDemo.h"
#include "app/scene/Camera.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/SceneMeshes.h"
#include "app/scene/SceneSetup.h"
#include "support/HiddenGlContext.h"

// Each call asks for the context again, but the set-up runs once, on the first call that gets one.
// A failed call leaves done false, so a later call can still set the scene up.
bool BenchScene::Acquire() {
    static bool done = false;
    if (!HiddenGlContext::Acquire()) {
        std::fprintf(stderr, "BenchScene: no OpenGL context: %s\n",
                     HiddenGlContext::FailureReason().c_str());
        return false;
    }
    if (!done) {
        done = true;
        SetProgramGlState();
        SetupScene();
        // The framebuffer's size in pixels goes into the globals first, because the viewport is
        // set from them.
        glfwGetFramebufferSize(HiddenGlContext::Window(), &windowWidth, &windowHeight);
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
    // The torus takes its minor radius together with the resolution, so the present one is passed
    // back unchanged.
    torusGeom.SetResolution(n, n, torusGeom.GetMinorRadius());
}

void BenchScene::ClearOnly() {
    static const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const GLfloat farDepth = 1.0f;
    // The values go with the call, so the context's own clear colour is neither used nor changed.
    glClearBufferfv(GL_COLOR, 0, black);
    glClearBufferfv(GL_DEPTH, 0, &farDepth);
}

// Draws one real frame inside the query. The count is taken before culling, so back faces are in
// it, and reading the result waits until it is available.
unsigned BenchScene::PrimitivesOfAFrame() {
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    RenderFrame();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    return primitives;
}
