// Scene fixture for in-process tests of the demo.
#include "DemoScene.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/scene/Camera.h"
#include "app/scene/DemoGlobals.h"
#include "app/PhongDemo.h"
#include "app/probe/Probe.h"
#include "app/scene/SceneMeshes.h"
#include "app/scene/SceneSetup.h"
#include "app/scene/ShaderPrograms.h"
#include "lighting/UniformBufferBytes.h"
#include "support/CaptureOutput.h"
#include "support/DemoFiles.h"
#include "support/OffscreenTarget.h"

namespace {

// Everything a test may change, as the real set-up left it.
struct StartState {
    // TakeSnapshot fills this struct by position, so a field added, removed or moved here needs
    // the same change in that list. Two neighbours of the same type swapped by mistake would still
    // compile.
    int windowWidth, windowHeight;
    double animationClock, animationStep;
    bool runAnimation, wireframeMode, cullBackFaces, hideObjects;
    int meshResolution;
    double cameraAzimuth, cameraElevation, cameraZoom;
    Matrix4 viewMatrix, projMatrix;
    PhongGlobal globalLighting;
    PhongLight sceneLights[4];
    PhongMaterial objectMaterial, floorMaterial;
    int sphereSlices, sphereStacks;
    int cylinderSlices, cylinderStacks, cylinderCapRings;
    int torusSides, torusRings;
    float torusMinorRadius;
    GLint viewport[4];
    // The query writes two values, the front mode and then the back mode, so the array must hold
    // both.
    GLint polygonMode[2];
    GLboolean cullFace;
    std::vector<std::uint8_t> uniformBuffer;  // both blocks, as OpenGL holds them
};

// NotBuilt lasts until the first SetUp that gets past its base class. BuildScene then leaves Ready
// or Failed, and neither leads to a second attempt.
enum class SceneStatus { NotBuilt, Ready, Failed };
SceneStatus status = SceneStatus::NotBuilt;
std::string failure;  // why the scene could not be built
StartState start;
struct {
    bool on;
    int rightModel;
    double divider;
} startSplit;  // the split view's globals (SplitView.h)
RgbaImage firstFrame;

StartState TakeSnapshot() {
    // The two empty braces stand for viewport and polygonMode: glGetIntegerv writes through a
    // pointer, so these arrays can be filled only once the struct exists.
    StartState s{windowWidth,
                 windowHeight,
                 animationClock,
                 animationStep,
                 runAnimation,
                 wireframeMode,
                 cullBackFaces,
                 hideObjects,
                 meshResolution,
                 cameraAzimuth,
                 cameraElevation,
                 cameraZoom,
                 viewMatrix,
                 projMatrix,
                 globalLighting,
                 {sceneLights[0], sceneLights[1], sceneLights[2], sceneLights[3]},
                 objectMaterial,
                 floorMaterial,
                 sphereGeom.GetNumSlices(),
                 sphereGeom.GetNumStacks(),
                 cylinderGeom.GetNumSlices(),
                 cylinderGeom.GetNumStacks(),
                 cylinderGeom.GetNumCapRings(),
                 torusGeom.GetNumSides(),
                 torusGeom.GetNumRings(),
                 torusGeom.GetMinorRadius(),
                 {},
                 {},
                 glIsEnabled(GL_CULL_FACE),
                 ReadWholeUniformBuffer()};
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
    return s;
}

// Builds the scene once; on failure keeps the reason for every later test.
void BuildScene() {
    // Set before any step that can fail, so each early return below leaves the scene marked as
    // failed.
    status = SceneStatus::Failed;
    const std::string dir = DemoRunDirectory();
    failure = MissingRunFiles(dir);
    if (!failure.empty()) {
        return;
    }
    char here[4096];
    // The old directory is fetched first; if that fails, chdir is not tried and the process stays
    // where it was.
    if (getcwd(here, sizeof here) == nullptr || chdir(dir.c_str()) != 0) {
        failure = "cannot change into the run directory " + dir;
        return;
    }
    // The program's own start-up between the loaded OpenGL and the frame loop, with the
    // globals at their initial values: banner, callbacks, fixed state, scene, projection.
    const CapturedOutput output = CaptureOutput([] { PrepareDemo(GlTestContext::Window()); });
    // Done before the captured output is judged, so a set-up that reports a problem does not leave
    // later tests in the run directory.
    if (chdir(here) != 0) {
        failure = "cannot change back into " + std::string(here);
        return;
    }
    // Standard output carries the banner too, so it is only searched for the error marker, while a
    // single byte on standard error counts as a problem.
    if (output.out.find("OpenGL ERROR") != std::string::npos || !output.err.empty()) {
        failure = "the set-up reported a problem:\n" + output.out + output.err;
        return;
    }
    // Taken before the first frame is drawn, so nothing that drawing changes can get into the
    // start state.
    start = TakeSnapshot();
    startSplit = {splitOn, splitRightModel, splitDivider};
    status = SceneStatus::Ready;
    firstFrame = RenderFrameOffscreen(start.windowWidth, start.windowHeight);
    RestoreStartState();
}

}  // namespace

// Needs the snapshot BuildScene takes: before that, start holds zeros and an empty uniform buffer.
// SetUp and TearDown therefore call it only when the status is Ready.
void RestoreStartState() {
    windowWidth = start.windowWidth;
    windowHeight = start.windowHeight;
    animationClock = start.animationClock;
    animationStep = start.animationStep;
    runAnimation = start.runAnimation;
    wireframeMode = start.wireframeMode;
    cullBackFaces = start.cullBackFaces;
    hideObjects = start.hideObjects;
    splitOn = startSplit.on;
    splitRightModel = startSplit.rightModel;
    splitDivider = startSplit.divider;
    cameraAzimuth = start.cameraAzimuth;
    cameraElevation = start.cameraElevation;
    cameraZoom = start.cameraZoom;
    viewMatrix = start.viewMatrix;
    projMatrix = start.projMatrix;
    globalLighting = start.globalLighting;
    SelectShadingModel(0);  // the start model's programs; the buffer is restored below
    for (int k = 0; k < 4; ++k) {
        sceneLights[k] = start.sceneLights[k];
    }
    objectMaterial = start.objectMaterial;
    floorMaterial = start.floorMaterial;

    glViewport(start.viewport[0], start.viewport[1], start.viewport[2], start.viewport[3]);
    // The core profile accepts only GL_FRONT_AND_BACK here, so the saved front mode is used for
    // both faces.
    glPolygonMode(GL_FRONT_AND_BACK, start.polygonMode[0]);
    start.cullFace ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    // glBufferSubData writes to whichever buffer is bound to this target, so the bind has to come
    // first.
    glBindBuffer(GL_UNIFORM_BUFFER, phGetUniformBufferState().phUniformBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, start.uniformBuffer.size(), start.uniformBuffer.data());
    ComputeProjection();  // uploads projMatrix, a function of the restored size and zoom

    // RemeshSurface takes no argument, so the global must hold the start value before the call.
    meshResolution = start.meshResolution;
    RemeshSurface();
    sphereGeom.SetResolution(start.sphereSlices, start.sphereStacks);
    cylinderGeom.SetResolution(start.cylinderSlices, start.cylinderStacks, start.cylinderCapRings);
    torusGeom.SetResolution(start.torusSides, start.torusRings, start.torusMinorRadius);
    // GLFW keeps this flag until it is cleared, so a test that asked the window to close would
    // otherwise pass the request on to the next one.
    glfwSetWindowShouldClose(GlTestContext::Window(), GLFW_FALSE);
    GlTestContext::DrainErrors();
}

// The size applies to the target and the returned image only; windowWidth, windowHeight and the
// projection are not set here to match it.
RgbaImage RenderFrameOffscreen(int width, int height) {
    OffscreenTarget target(width, height);
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros work only in functions that
    // return void.
    EXPECT_TRUE(target.IsComplete());
    const CapturedOutput output = CaptureOutput([] {
        RenderDemoFrame();
        glFinish();
    });
    EXPECT_EQ(output.out, "") << "no OpenGL error while drawing";
    RgbaImage frame{width, height, target.ReadRgba()};
    OffscreenTarget::Unbind();
    // Alpha is the fourth byte of each pixel: a 2 x 1 image has 8 bytes, and bytes 3 and 7 are
    // set.
    for (size_t i = 3; i < frame.rgba.size(); i += 4) {
        frame.rgba[i] = 255;
    }
    return frame;
}

void DemoSceneTest::SetUp() {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    if (status == SceneStatus::NotBuilt) {
        BuildScene();
    }
    // A failure here leaves SetUp before the restore. GoogleTest then skips the test body but
    // still calls TearDown, which is why that checks the status again.
    ASSERT_TRUE(status == SceneStatus::Ready) << failure;
    RestoreStartState();
}

void DemoSceneTest::TearDown() {
    if (status == SceneStatus::Ready) {
        RestoreStartState();
    }
    GlTest::TearDown();
}

const RgbaImage& DemoSceneTest::FirstFrame() {
    return firstFrame;
}

// The framebuffer pixel (from the bottom left) that shows world point w.
void PixelOf(const Vector3& w, int& x, int& y) {
    // A copy, because TransformPoint changes the vector it is given.
    Vector3 eye = w;
    viewMatrix.TransformPoint(eye);
    // The matrix is stored by columns, so elements 0, 4, 8 and 12 form the first row. The eye
    // point's fourth coordinate is taken as 1, so the last column is added unscaled.
    const double* m = projMatrix.m;
    const double clip[4] = {m[0] * eye.x + m[4] * eye.y + m[8] * eye.z + m[12],
                            m[1] * eye.x + m[5] * eye.y + m[9] * eye.z + m[13],
                            m[2] * eye.x + m[6] * eye.y + m[10] * eye.z + m[14],
                            m[3] * eye.x + m[7] * eye.y + m[11] * eye.z + m[15]};
    // Dividing by clip[3] gives -1 to 1 across the view, which is then scaled to pixels: in a
    // window 800 wide, -0.5 gives 200 and 0 gives 400, while 1 gives 800, one past the last
    // column. floor sends -0.3 to -1, where a plain cast would give column 0 for a point outside
    // the view. The point must lie in front of the camera, as clip[3] must be positive.
    x = static_cast<int>(std::floor((clip[0] / clip[3] + 1.0) * 0.5 * windowWidth));
    y = static_cast<int>(std::floor((clip[1] / clip[3] + 1.0) * 0.5 * windowHeight));
}
