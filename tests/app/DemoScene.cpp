// Scene fixture for in-process tests of the demo.
#include "DemoScene.h"

#include <unistd.h>

#include <cstdlib>

#include "app/Camera.h"
#include "app/DemoGlobals.h"
#include "app/SceneMeshes.h"
#include "app/SceneSetup.h"
#include "support/CaptureOutput.h"

namespace {

bool sceneReady = false;

}  // namespace

const char* DemoRunDir() {
    const char* dir = std::getenv("PHONG_RUN_DIR");
    return dir != nullptr ? dir : ".";
}

void ResetDemoState() {
    windowWidth = 800;
    windowHeight = 600;
    animationClock = 0.0;
    animationStep = 0.01;
    runAnimation = true;
    wireframeMode = false;
    cullBackFaces = true;
    hideObjects = false;
    cameraAzimuth = 0.0;
    cameraElevation = 0.25;
    cameraZoom = 0.0;

    glViewport(0, 0, windowWidth, windowHeight);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_CULL_FACE);

    globalLighting.LocalViewer = false;
    globalLighting.EnableEmissive = true;
    globalLighting.EnableAmbient = true;
    globalLighting.EnableDiffuse = true;
    globalLighting.EnableSpecular = true;
    globalLighting.WriteToUniformBuffer();
    for (PhongLight& light : sceneLights) {
        light.IsEnabled = true;
    }
    ComputeViewMatrix();
    ComputeProjection();
    LoadLights();

    meshResolution = 4;
    RemeshSurface();
    sphereGeom.SetResolution(4, 4);
    cylinderGeom.SetResolution(4, 4, 4);
    torusGeom.SetResolution(4, 4, torusGeom.GetMinorRadius());
    while (glGetError() != GL_NO_ERROR) {
    }
}

void DemoSceneTest::SetUp() {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    if (!sceneReady) {
        sceneReady = true;
        // The scene reads its files from the working directory, as the demo does.
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        ASSERT_EQ(chdir(DemoRunDir()), 0) << DemoRunDir();
        const CapturedOutput output = CaptureOutput([] {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            SetupScene();
            ComputeProjection();
        });
        ASSERT_EQ(chdir(here), 0);
        ASSERT_EQ(output.out, "") << "no OpenGL error during the set-up";
        ASSERT_EQ(output.err, "") << "no diagnostic during the set-up";
    }
    ResetDemoState();
}

void DemoSceneTest::TearDown() {
    if (sceneReady) {
        ResetDemoState();
    }
    GlTest::TearDown();
}
