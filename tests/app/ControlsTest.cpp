// The keyboard and framebuffer-size callbacks, driven in-process with synthetic events on
// the real scene; their effects are read back from OpenGL where they land there.
#include "app/Controls.h"

#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "DemoScene.h"
#include "app/scene/DemoGlobals.h"
#include "app/PhongDemo.h"
#include "app/scene/SceneMeshes.h"
#include "app/scene/SceneSetup.h"
#include "common/MathConstants.h"
#include "lighting/Lumora.h"
#include "lighting/UniformBufferBytes.h"

namespace {

// Drives the key and framebuffer-size callbacks by calling them directly, so no real input or
// event loop takes part. Each test sends synthetic events and then compares the demo's globals
// with what reached OpenGL: words of the uniform buffer, polygon mode, culling, viewport and
// uploaded matrices. The expected numbers count from the scene's start values, such as a clock
// step of 0.01 and four lights switched on. The window is shared through GlTestContext, so tests
// that ask it to close take the request back.
void Press(int key, int mods = 0) {
    OnKey(GlTestContext::Window(), key, 0, GLFW_PRESS, mods);
}
void PressTimes(int key, int times, int mods = 0) {
    for (int i = 0; i < times; ++i) {
        Press(key, mods);
    }
}

std::uint32_t GlobalWord(PhGlobalMember member) {
    // The member offsets are used as they are, counted from the start of the buffer, whereas a
    // light element needs its array's base and stride added.
    return WordAt(ReadWholeUniformBuffer(), phGetUniformBufferState().phGlobalOffsets[member]);
}

// The IsEnabled word of light element k, and its diffuse colour's red float.
std::uint32_t LightEnabledWord(int k) {
    // Reads back the whole buffer, so the result is what OpenGL holds and not the program's own
    // copy. Light 2, for example, starts two strides past the array's offset.
    const PhUniformBufferState s = phGetUniformBufferState();
    return WordAt(ReadWholeUniformBuffer(),
                  s.phLightArrayOffset + k * s.phLightStride + s.phLightOffsets[lIsEnabled]);
}

GLint PolygonMode() {
    // Room for two values, as OpenGL may return one mode for front faces and one for back faces.
    // Only the first is used.
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    return modes[0];
}

// Everything a key can change, for "changes nothing" checks.
struct DemoSnapshot {
    double clockStep, azimuth, elevation, zoom;
    int resolution, width, height, sphereElements;
    bool run, wire, cull, hide, cullEnabled;
    GLint polygonMode;
    // The whole buffer's bytes, so a change to any lighting record shows up without naming its
    // members.
    std::vector<std::uint8_t> uniforms;
    bool lightsEnabled[4];

    static DemoSnapshot Take() {
        // The values are matched to the members by position, so this list must follow the order of
        // the declarations. Two swapped neighbours of one type would still compile.
        DemoSnapshot s{animationStep,
                       cameraAzimuth,
                       cameraElevation,
                       cameraZoom,
                       meshResolution,
                       windowWidth,
                       windowHeight,
                       sphereGeom.GetNumElements(),
                       runAnimation,
                       wireframeMode,
                       cullBackFaces,
                       hideObjects,
                       glIsEnabled(GL_CULL_FACE) == GL_TRUE,
                       PolygonMode(),
                       ReadWholeUniformBuffer(),
                       {}};
        for (int k = 0; k < 4; ++k) {
            s.lightsEnabled[k] = sceneLights[k].IsEnabled;
        }
        return s;
    }
    bool operator==(const DemoSnapshot& o) const {
        // The doubles are compared exactly on purpose: a key that changes nothing leaves the very
        // same bits.
        return clockStep == o.clockStep && azimuth == o.azimuth && elevation == o.elevation &&
               zoom == o.zoom && resolution == o.resolution && width == o.width &&
               height == o.height && sphereElements == o.sphereElements && run == o.run &&
               wire == o.wire && cull == o.cull && hide == o.hide && cullEnabled == o.cullEnabled &&
               polygonMode == o.polygonMode && uniforms == o.uniforms &&
               std::memcmp(lightsEnabled, o.lightsEnabled, sizeof lightsEnabled) == 0;
    }
};

using OnKeyTest = DemoSceneTest;
using OnFramebufferSizeTest = DemoSceneTest;

}  // namespace

TEST_F(OnKeyTest, LightingTermKeysToggleTheirWordInPhGlobal) {
    // One row ties a key to both places its switch lives in: the flag in globalLighting and the
    // word in the uniform buffer. A true flag is stored as a word with all bits set, a false one
    // as 0.
    struct Case {
        int key;
        PhGlobalMember member;
        bool PhongGlobal::*flag;
        std::uint32_t startWord;
    };
    const Case cases[] = {
        {GLFW_KEY_E, gEnableEmissive, &PhongGlobal::EnableEmissive, 0xFFFFFFFFu},
        {GLFW_KEY_A, gEnableAmbient, &PhongGlobal::EnableAmbient, 0xFFFFFFFFu},
        {GLFW_KEY_D, gEnableDiffuse, &PhongGlobal::EnableDiffuse, 0xFFFFFFFFu},
        {GLFW_KEY_S, gEnableSpecular, &PhongGlobal::EnableSpecular, 0xFFFFFFFFu},
        {GLFW_KEY_V, gLocalViewer, &PhongGlobal::LocalViewer, 0u},
    };
    for (const Case& c : cases) {
        const bool start = globalLighting.*c.flag;
        EXPECT_EQ(GlobalWord(c.member), c.startWord) << "key " << c.key;
        Press(c.key);
        EXPECT_EQ(globalLighting.*c.flag, !start) << "key " << c.key;
        // The complement turns 0xFFFFFFFF into 0 and 0 into 0xFFFFFFFF, so the same check serves
        // switches that start on and the local viewer, which starts off.
        EXPECT_EQ(GlobalWord(c.member), ~c.startWord) << "key " << c.key;
        EXPECT_EQ(GlobalWord(gNumLights), 4u) << "the rest of the record is rewritten too";
        Press(c.key);
        EXPECT_EQ(GlobalWord(c.member), c.startWord) << "key " << c.key << " twice";
    }
}

// The banner's command lines, as the program prints them, and for each key a line names what
// its press does: a switch turned over, or a value up or down. The switches are read where
// OpenGL or the frame loop reads them, the camera's distance from the view matrix.
TEST_F(OnKeyTest, EachKeyTheBannersCommandLinesNameDoesWhatTheLineSays) {
    enum Change { kFlips, kRises, kFalls };
    // The inner lambda keeps a reference, so each call reads the present value. That holds only
    // for variables that outlive the table, as the globals passed here do.
    const auto flag = [](const bool& b) { return [&b] { return b ? 1.0 : 0.0; }; };
    const auto word = [](PhGlobalMember m) {
        // Here `m` is copied, because the parameter is gone by the time the reader is called.
        return [m] { return GlobalWord(m) != 0 ? 1.0 : 0.0; };
    };
    const auto wireframe = [] { return PolygonMode() == GL_LINE ? 1.0 : 0.0; };
    const auto distance = [] {
        // The view takes the aim point (0, 3.5, 0) to (0, 0, -d), so the negated z is the camera's
        // distance: 29 at the start.
        Vector3 aim(0, 3.5, 0);
        viewMatrix.TransformPoint(aim);
        return -aim.z;
    };
    const auto closing = [] { return glfwWindowShouldClose(GlTestContext::Window()) ? 1.0 : 0.0; };
    const int shift = GLFW_MOD_SHIFT;
    const char* const run = "Press 'r' or 'R' (Run) to toggle(off and on) running the animation.";
    const char* const arrows = "Press arrow keys to adjust the view direction.";
    const char* const homeEnd = "Press HOME or END to closer to and farther away from the scene.";
    const char* const wire =
        "Press 'w' or 'W' (wireframe) to toggle whether wireframe or fill mode.";
    const struct {
        const char* line;
        int key, mods;
        std::function<double()> read;
        Change change;
    } cases[] = {
        {run, GLFW_KEY_R, 0, flag(runAnimation), kFlips},
        {run, GLFW_KEY_R, shift, flag(runAnimation), kFlips},
        {arrows, GLFW_KEY_LEFT, 0, [] { return cameraAzimuth; }, kFalls},
        {arrows, GLFW_KEY_RIGHT, 0, [] { return cameraAzimuth; }, kRises},
        {arrows, GLFW_KEY_UP, 0, [] { return cameraElevation; }, kRises},
        {arrows, GLFW_KEY_DOWN, 0, [] { return cameraElevation; }, kFalls},
        {homeEnd, GLFW_KEY_HOME, 0, distance, kFalls},
        {homeEnd, GLFW_KEY_END, 0, distance, kRises},
        {wire, GLFW_KEY_W, 0, wireframe, kFlips},
        {wire, GLFW_KEY_W, shift, wireframe, kFlips},
        {"Press 'M' (mesh) to increase the mesh resolution.", GLFW_KEY_M, shift,
         [] { return sphereGeom.GetNumSlices(); }, kRises},
        {"Press 'm' (mesh) to decrease the mesh resolution.", GLFW_KEY_M, 0,
         [] { return sphereGeom.GetNumSlices(); }, kFalls},
        {"Press 'E' key (Emissive) to toggle rendering Emissive light.", GLFW_KEY_E, 0,
         word(gEnableEmissive), kFlips},
        {"Press 'A' key (Ambient) to toggle rendering Ambient light.", GLFW_KEY_A, 0,
         word(gEnableAmbient), kFlips},
        {"Press 'D' key (Diffuse) to toggle rendering Diffuse light.", GLFW_KEY_D, 0,
         word(gEnableDiffuse), kFlips},
        {"Press 'S' key (Specular) to toggle rendering Specular light.", GLFW_KEY_S, 0,
         word(gEnableSpecular), kFlips},
        {"Press 'V' key (Viewer) to toggle using a local viewer.", GLFW_KEY_V, 0,
         word(gLocalViewer), kFlips},
        {"Press 'Q' key to toggle viewing all the objects besides the floor.", GLFW_KEY_Q, 0,
         flag(hideObjects), kFlips},
        {"Press ESCAPE to exit.", GLFW_KEY_ESCAPE, 0, closing, kFlips},
    };
    // The rows run one after another with no reset between them. Each compares only with the value
    // read just before its own press, so what earlier rows left behind does not matter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const double before = c.read();
        Press(c.key, c.mods);
        const double after = c.read();
        switch (c.change) {
            // Works because each reader used with kFlips returns exactly 0 or 1.
            case kFlips: EXPECT_EQ(after, 1.0 - before) << "key " << c.key; break;
            case kRises: EXPECT_GT(after, before) << "key " << c.key; break;
            case kFalls: EXPECT_LT(after, before) << "key " << c.key; break;
        }
    }
    // The ESCAPE row left the shared window asking to close, and other tests expect that flag to
    // be off.
    glfwSetWindowShouldClose(GlTestContext::Window(), GLFW_FALSE);
}

TEST_F(OnKeyTest, NumberKeysToggleOneLightAndRewriteAllFour) {
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(LightEnabledWord(k), 0xFFFFFFFFu);
        // GLFW numbers the digit keys in sequence, so key '1' is light 0 and key '4' is light 3.
        Press(GLFW_KEY_1 + k);
        EXPECT_FALSE(sceneLights[k].IsEnabled) << "key " << k + 1 << " is light " << k;
        EXPECT_EQ(LightEnabledWord(k), 0u);
        for (int other = 0; other < 4; ++other) {
            if (other != k) {
                // All four records are written again on each press, so this would catch a
                // neighbour that got the wrong light's state.
                EXPECT_EQ(LightEnabledWord(other), 0xFFFFFFFFu) << "light " << other;
            }
        }
        Press(GLFW_KEY_1 + k);
        EXPECT_EQ(LightEnabledWord(k), 0xFFFFFFFFu) << "twice leaves light " << k << " on";
    }
}

TEST_F(OnKeyTest, WireframeAndCullingKeysSetTheOpenGlState) {
    Press(GLFW_KEY_W);
    EXPECT_TRUE(wireframeMode);
    EXPECT_EQ(PolygonMode(), GL_LINE);
    Press(GLFW_KEY_W);
    EXPECT_EQ(PolygonMode(), GL_FILL);

    Press(GLFW_KEY_C);
    // Culling is on at the start, so the first press switches it off, the opposite of wireframe.
    EXPECT_FALSE(cullBackFaces);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    Press(GLFW_KEY_C);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
}

TEST_F(OnKeyTest, RunAndHideKeysToggleTheirFlags) {
    Press(GLFW_KEY_R);
    EXPECT_FALSE(runAnimation);
    animationClock = 0.5;
    AdvanceAnimationClock();
    EXPECT_EQ(animationClock, 0.5) << "the clock stands still while the animation is off";
    Press(GLFW_KEY_R);
    AdvanceAnimationClock();
    // One step of 0.01 from 0.5, which also shows that no time was caught up for the pause.
    EXPECT_DOUBLE_EQ(animationClock, 0.51);

    Press(GLFW_KEY_Q);
    EXPECT_TRUE(hideObjects);
    Press(GLFW_KEY_Q);
    EXPECT_FALSE(hideObjects);
}

TEST_F(OnKeyTest, TheClockWrapsIntoZeroToOneWhateverTheStep) {
    // From the start step the clock wraps back below 0.01 after a hundred frames or so.
    animationClock = 0.0;
    double largest = 0.0;
    // 150 steps of 0.01 add up to about 1.5, so the clock passes 1 once and ends near 0.5.
    for (int frame = 0; frame < 150; ++frame) {
        AdvanceAnimationClock();
        ASSERT_GE(animationClock, 0.0);
        ASSERT_LT(animationClock, 1.0);
        largest = std::max(largest, animationClock);
    }
    // Without this, a clock that wrapped too early would still pass the range checks above.
    EXPECT_GT(largest, 0.98);
    EXPECT_LT(animationClock, 0.6) << "wrapped once in 150 steps of 0.01";
    // A step beyond 1 (many Shift+F) still leaves the fractional part: 0.5, 0.0, 0.5, ...
    animationStep = 1.5;
    animationClock = 0.0;
    // 0 + 1.5 leaves 0.5, and 0.5 + 1.5 = 2 leaves 0. Taking off 1 only once would leave 1.0 in
    // the second step. These values are exact in binary, so EXPECT_EQ is enough.
    for (double expected : {0.5, 0.0, 0.5, 0.0}) {
        AdvanceAnimationClock();
        EXPECT_EQ(animationClock, expected);
    }
}

TEST_F(OnKeyTest, MeshKeysChangeTheResolutionWithinItsLimitsAndRemeshEveryObject) {
    Press(GLFW_KEY_M, GLFW_MOD_SHIFT);
    EXPECT_EQ(meshResolution, 5);
    EXPECT_EQ(sphereGeom.GetNumSlices(), 5);
    EXPECT_EQ(cylinderGeom.GetNumCapRings(), 5);
    EXPECT_EQ(torusGeom.GetNumRings(), 5);
    // A new mesh resolution must leave the object's shape alone, so the torus keeps its minor
    // radius.
    EXPECT_EQ(torusGeom.GetMinorRadius(), 0.75f);
    EXPECT_FALSE(cylinderGeom.BuffersCurrent()) << "rebuilt at its next draw";
    GLint surfaceBytes = 0;
    // The size is asked of OpenGL itself: (25 + 1) * 32 = 832 bytes must already be there, with no
    // draw in between.
    glBindBuffer(GL_ARRAY_BUFFER, surfaceVbo);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &surfaceBytes);
    EXPECT_EQ(surfaceBytes, (5 * 5 + 1) * 32) << "the surface is rebuilt at once";

    // A hundred presses are more than the whole way from 3 to 80, so both runs end at a limit and
    // not at a count of presses.
    PressTimes(GLFW_KEY_M, 100, GLFW_MOD_SHIFT);
    EXPECT_EQ(meshResolution, 80);
    PressTimes(GLFW_KEY_M, 100);
    EXPECT_EQ(meshResolution, 3);
    EXPECT_EQ(sphereGeom.GetNumStacks(), 3);
}

TEST_F(OnKeyTest, SpeedKeyScalesTheStepGeometrically) {
    Press(GLFW_KEY_F, GLFW_MOD_SHIFT);
    // Each press multiplies or divides the step by the square root of 2: 0.01 becomes 0.01414,
    // then 0.01 again, then 0.00707. Up and down cancel but for rounding, hence the small
    // tolerance on the way back.
    EXPECT_NEAR(animationStep, 0.0141421356, 1e-9);
    Press(GLFW_KEY_F);
    EXPECT_NEAR(animationStep, 0.01, 1e-15);
    Press(GLFW_KEY_F);
    EXPECT_NEAR(animationStep, 0.0070710678, 1e-9);
}

TEST_F(OnKeyTest, AzimuthWrapsOncePerEvent) {
    Press(GLFW_KEY_LEFT);
    EXPECT_DOUBLE_EQ(cameraAzimuth, -0.01);
    cameraAzimuth = 3.14;
    Press(GLFW_KEY_RIGHT);
    // 3.14 + 0.01 = 3.15 is past half a turn, so a full turn comes off and leaves about -3.133.
    // The case below is its mirror image.
    EXPECT_NEAR(cameraAzimuth, 3.15 - kTwoPi, 1e-12);
    cameraAzimuth = -3.14;
    Press(GLFW_KEY_LEFT);
    EXPECT_NEAR(cameraAzimuth, -3.15 + kTwoPi, 1e-12);
}

TEST_F(OnKeyTest, ElevationAndZoomStopExactlyAtTheirLimits) {
    // 0.25 + 127 * 0.01 = 1.52 is still under the limit of about 1.5208. The next step would reach
    // 1.53 and is cut back to the limit itself.
    PressTimes(GLFW_KEY_UP, 127);
    EXPECT_LT(cameraElevation, 1.5207963267948965);
    Press(GLFW_KEY_UP);
    EXPECT_EQ(cameraElevation, 1.5207963267948965) << "the 128th press lands on the limit";
    PressTimes(GLFW_KEY_UP, 5);
    EXPECT_EQ(cameraElevation, 1.5207963267948965);
    // From limit to limit is about 3.04, or 305 steps of 0.01, so 400 presses must run into the
    // lower end.
    PressTimes(GLFW_KEY_DOWN, 400);
    EXPECT_EQ(cameraElevation, -1.5207963267948965);

    cameraElevation = 0.25;
    // On paper 75 * 0.2 is exactly 15, but 0.2 has no exact binary form and the running sum stays
    // a little short, so one more press is needed.
    PressTimes(GLFW_KEY_HOME, 75);
    EXPECT_GT(cameraZoom, -15.0) << "75 steps of 0.2 fall just short of 15";
    Press(GLFW_KEY_HOME);
    EXPECT_EQ(cameraZoom, -15.0) << "reached on the 76th press";

    cameraZoom = 0.0;
    // 249 * 0.2 = 49.8, one step short of the far limit.
    PressTimes(GLFW_KEY_END, 249);
    EXPECT_LT(cameraZoom, 50.0);
    Press(GLFW_KEY_END);
    EXPECT_EQ(cameraZoom, 50.0) << "reached on the 250th press";
    Press(GLFW_KEY_END);
    EXPECT_EQ(cameraZoom, 50.0);
}

TEST_F(OnKeyTest, CameraKeysRecomputeViewProjectionAndEyeSpaceLights) {
    // A copy, not a reference, because the key press overwrites the light's position in place.
    const Vector3 lightBefore = sceneLights[0].Position;
    Press(GLFW_KEY_HOME);
    // One press of HOME takes the zoom to -0.2, which shifts near from 20 to 19.8 and far from 38
    // to 37.8.
    EXPECT_EQ(projMatrix.m[14], 2 * 37.8 * 19.8 / (19.8 - 37.8)) << "near 19.8, far 37.8";
    Vector3 eyeAim(0, 3.5, 0);
    viewMatrix.TransformPoint(eyeAim);
    EXPECT_NEAR(eyeAim.z, -28.8, 1e-12) << "the view moved nearer";
    EXPECT_NE(sceneLights[0].Position.z, lightBefore.z) << "the lights moved with the view";

    Press(GLFW_KEY_RIGHT);
    // The first light's place in the scene. Taken through the new view it must give the stored
    // eye-space position, so the lights are worked out afresh from the scene and not moved on from
    // their last position.
    Vector3 expected(-5, 7, 0);
    viewMatrix.TransformPoint(expected);
    EXPECT_EQ(sceneLights[0].Position.x, expected.x);
    EXPECT_EQ(sceneLights[0].Position.z, expected.z);
    const Vector3& spot = sceneLights[3].SpotDirection;
    // Turning the view must not stretch the spot direction, so its squared length stays 1.
    EXPECT_NEAR(spot.x * spot.x + spot.y * spot.y + spot.z * spot.z, 1.0, 1e-12);
}

TEST_F(OnKeyTest, ReleasesAndKeysOutsideTheTableChangeNothing) {
    const DemoSnapshot before = DemoSnapshot::Take();
    // Each of these keys does something when pressed, so only the release can be the reason that
    // nothing changes.
    for (int key : {GLFW_KEY_E, GLFW_KEY_W, GLFW_KEY_UP, GLFW_KEY_M, GLFW_KEY_ESCAPE}) {
        OnKey(GlTestContext::Window(), key, 0, GLFW_RELEASE, GLFW_MOD_SHIFT);
    }
    // Among them are the digits on both sides of 1 to 4, which would show a light key range that
    // reaches too far.
    const int otherKeys[] = {
        GLFW_KEY_SPACE,   GLFW_KEY_0,     GLFW_KEY_5,          GLFW_KEY_6,
        GLFW_KEY_7,       GLFW_KEY_8,     GLFW_KEY_9,          GLFW_KEY_B,
        GLFW_KEY_G,       GLFW_KEY_Z,     GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT,
        GLFW_KEY_PAGE_UP, GLFW_KEY_ENTER, GLFW_KEY_F1,         GLFW_KEY_UNKNOWN};
    for (int key : otherKeys) {
        Press(key);
        Press(key, GLFW_MOD_SHIFT);
    }
    EXPECT_TRUE(DemoSnapshot::Take() == before);
    // Checked apart because the snapshot does not hold the window's close flag.
    EXPECT_FALSE(glfwWindowShouldClose(GlTestContext::Window()));
}

TEST_F(OnKeyTest, RepeatActsLikePressAndEscapeAsksTheWindowToClose) {
    // One repeat event must move the azimuth by the same 0.01 as a press, so holding the key down
    // keeps turning the camera.
    OnKey(GlTestContext::Window(), GLFW_KEY_RIGHT, 0, GLFW_REPEAT, 0);
    EXPECT_DOUBLE_EQ(cameraAzimuth, 0.01);
    Press(GLFW_KEY_ESCAPE);
    EXPECT_TRUE(glfwWindowShouldClose(GlTestContext::Window()));
    glfwSetWindowShouldClose(GlTestContext::Window(), GLFW_FALSE);
}

TEST_F(OnFramebufferSizeTest, SetsViewportSizeAndAnUndistortedProjection) {
    OnFramebufferSize(GlTestContext::Window(), 1000, 500);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1000);
    EXPECT_EQ(viewport[3], 500);
    EXPECT_EQ(windowWidth, 1000);
    EXPECT_EQ(windowHeight, 500);
    // Entry 0 shrinks with the frustum's width and entry 5 with its height, so their ratio is
    // width over height: 24 / 12 for this window.
    EXPECT_DOUBLE_EQ(projMatrix.m[5] / projMatrix.m[0], 2.0) << "aspect 2:1";
    float uploaded[16] = {};
    glGetUniformfv(texturedProgram, glGetUniformLocation(texturedProgram, "projectionMatrix"),
                   uploaded);
    // Read from the textured program, which shows that the resize also sent the matrix on and did
    // not just compute it.
    EXPECT_EQ(uploaded[0], static_cast<float>(projMatrix.m[0]));
}

TEST_F(OnFramebufferSizeTest, MinimisedWindowKeepsTheProjectionFinite) {
    OnFramebufferSize(GlTestContext::Window(), 0, 0);
    // Filled with -1 so that a query that wrote nothing could not pass for the expected 0.
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 0);
    EXPECT_EQ(viewport[3], 0);
    // The viewport takes the real size of 0, but the stored size stops at 1: the projection is
    // built from the window's proportions, and 0 / 0 would put NaN into the matrix.
    EXPECT_EQ(windowWidth, 1);
    EXPECT_EQ(windowHeight, 1);
    for (double entry : projMatrix.m) {
        EXPECT_TRUE(std::isfinite(entry));
    }
}
