// The probe's arrows drawn in the real scene: each arrow's tip is on the pixel its label is
// put at, from two camera angles, where N stays put in the world and V turns with the camera;
// with the probe placed the arrows change the frame but the disc around the probed pixel stays
// as the scene drew it; with the probe off the frame is the reference.
#include "app/probe/ProbeArrowDrawing.h"

#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>

#include "DemoScene.h"
#include "app/Controls.h"
#include "app/scene/DemoGlobals.h"
#include "app/PhongDemo.h"
#include "app/probe/Probe.h"
#include "app/scene/SceneSetup.h"
#include "support/CaptureOutput.h"
#include "support/DemoFiles.h"
#include "support/OffscreenTarget.h"
#include "support/PictureCheck.h"

namespace {

class ProbeArrowDrawingTest : public DemoSceneTest {
  protected:
    void TearDown() override {
        RemoveProbe();
        DemoSceneTest::TearDown();
    }
};

// A point on the floor, where N is the same in every view, seen from the start view and from
// further round to the left and higher up.
const Vector3 kFloorPoint(2.0, 0.0, 3.0);

// Continuous window coordinates (pixel centres at + 0.5) of an eye-space point.
WindowPoint Project(const Vector3& eye) {
    return ProjectToWindow(projMatrix, eye, windowWidth, windowHeight);
}

Vector3 EyeOf(const Vector3& world) {
    Vector3 eye = world;
    viewMatrix.TransformPoint(eye);
    return eye;
}
// An eye-space direction in world coordinates: the view's rotation undone.
Vector3 WorldDirection(const Vector3& d) {
    const double* m = viewMatrix.m;  // columns: the world axes in eye coordinates
    return {m[0] * d.x + m[1] * d.y + m[2] * d.z, m[4] * d.x + m[5] * d.y + m[6] * d.z,
            m[8] * d.x + m[9] * d.y + m[10] * d.z};
}

// Draws a frame as the frame loop does (the scene, the probe's read-back, and then `arrows`
// or, when null, DrawProbeArrows) with the probe on the pixel of kFloorPoint when `placed`.
RgbaImage FrameLoopPicture(bool placed, const std::function<void()>& arrows = nullptr) {
    OffscreenTarget target(windowWidth, windowHeight);
    EXPECT_TRUE(target.IsComplete());
    const CapturedOutput output = CaptureOutput([&] {
        RenderFrame();
        if (placed) {
            const WindowPoint s = Project(EyeOf(kFloorPoint));
            PlaceProbe(static_cast<int>(s.x), static_cast<int>(s.y));
        }
        UpdateProbe();
        if (arrows) {
            arrows();
        } else {
            DrawProbeArrows();
        }
        glFinish();
    });
    EXPECT_EQ(output.out + output.err, "") << "no OpenGL error, no message";
    RgbaImage frame{windowWidth, windowHeight, target.ReadRgba()};
    OffscreenTarget::Unbind();
    for (size_t i = 3; i < frame.rgba.size(); i += 4) {
        frame.rgba[i] = 255;
    }
    return frame;
}

struct TipCheck {
    bool seen = false;
    double miss = 1e9;     // pixels from the label's place to the picture's tip
    double nearest = 1e9;  // the arrow's nearest pixel to the base
};

bool Differs(const RgbaImage& a, const RgbaImage& b, size_t i) {
    return a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
           a.rgba[i + 2] != b.rgba[i + 2];
}

// Where one arrow's tip is in `picture`, which is `without` with that arrow alone drawn: seen
// from the side (more than 30 degrees off the line of sight), its pixel furthest along its
// projected direction; seen nearly end on, where the tip covers the base, its nearest pixel
// to the tip.
TipCheck FindTip(const RgbaImage& picture, const RgbaImage& without, const Vector3& base,
                 const Vector3& tip, const WindowPoint& label) {
    const WindowPoint b = Project(base), t = Project(tip);
    const double dx = t.x - b.x, dy = t.y - b.y;
    const double screenLength = std::hypot(dx, dy);
    const double toEye = std::sqrt(tip.x * tip.x + tip.y * tip.y + tip.z * tip.z);
    const Vector3 d(tip.x - base.x, tip.y - base.y, tip.z - base.z);
    const double dLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const double cosine = std::fabs((d.x * tip.x + d.y * tip.y + d.z * tip.z) / (dLength * toEye));
    const bool sideOn = cosine < std::cos(30.0 * 3.14159265358979 / 180.0);
    TipCheck check;
    double best = -1e9;
    const int reach = static_cast<int>(screenLength) + 20;
    for (int y = std::max(0, int(b.y) - reach); y < std::min(picture.height, int(b.y) + reach);
         ++y) {
        for (int x = std::max(0, int(b.x) - reach); x < std::min(picture.width, int(b.x) + reach);
             ++x) {
            if (!Differs(picture, without, (size_t(y) * picture.width + x) * 4)) {
                continue;
            }
            check.seen = true;
            const double px = x + 0.5, py = y + 0.5;
            const double distance = std::hypot(px - label.x, py - label.y);
            check.nearest = std::min(check.nearest, std::hypot(px - b.x, py - b.y));
            if (sideOn) {
                const double along = ((px - b.x) * dx + (py - b.y) * dy) / screenLength;
                if (along > best) {
                    best = along;
                    check.miss = distance;
                }
            } else {
                check.miss = std::min(check.miss, distance);
            }
        }
    }
    return check;
}

struct View {
    const char* name;
    int left, up;  // camera key presses from the start view
};
const View kViews[] = {{"the start view", 0, 0}, {"turned left and raised", 25, 12}};

TEST_F(ProbeArrowDrawingTest, EachTipIsOnThePixelItsLabelIsAtAndVTurnsWithTheCamera) {
    Vector3 worldNormal[2], worldView[2];
    for (int v = 0; v < 2; ++v) {
        SCOPED_TRACE(kViews[v].name);
        RestoreStartState();
        for (int i = 0; i < kViews[v].left; ++i) {
            OnKey(GlTestContext::Window(), GLFW_KEY_LEFT, 0, GLFW_PRESS, 0);
        }
        for (int i = 0; i < kViews[v].up; ++i) {
            OnKey(GlTestContext::Window(), GLFW_KEY_UP, 0, GLFW_PRESS, 0);
        }
        runAnimation = false;  // every frame alike, so that each arrow alone is what changed
        std::vector<ProbeArrow> arrows;
        Vector3 base;
        WindowPoint probed{};
        const RgbaImage without = FrameLoopPicture(true, [&] {
            const ProbeReading& r = CurrentProbeReading();
            ASSERT_EQ(r.surface.object, SceneObject::Floor);
            base = r.surface.position;
            probed = {r.x + 0.5, r.y + 0.5};
            arrows = ArrowsAtPoint(base, r.normal, r.equation, sceneLights, numSceneLights);
        });
        WritePng(std::string("probe-arrows-") + std::to_string(v) + ".png", FrameLoopPicture(true));
        ASSERT_GE(arrows.size(), 5u) << "N, V and at least one light's L and R";
        const std::vector<ArrowLabel> labels =
            ArrowLabels(base, arrows, projMatrix, windowWidth, windowHeight);
        for (size_t i = 0; i < arrows.size(); ++i) {
            SCOPED_TRACE(labels[i].text);
            const RgbaImage alone =
                FrameLoopPicture(true, [&] { DrawArrowsAt(base, {arrows[i]}, probed); });
            const WindowPoint tip = labels[i].tip;
            const TipCheck check =
                FindTip(alone, without, base, PlaceArrow(base, arrows[i].direction).tip, tip);
            EXPECT_TRUE(check.seen);
            EXPECT_GE(check.nearest, kClearRadius - 1.0) << "it keeps out of the clear disc";
            if (std::hypot(tip.x - probed.x, tip.y - probed.y) > kClearRadius + 2.0) {
                EXPECT_LE(check.miss, 2.0);
            }
        }
        worldNormal[v] = WorldDirection(arrows[0].direction);
        worldView[v] = WorldDirection(arrows[1].direction);
    }
    EXPECT_NEAR(worldNormal[0].x, 0.0, 1e-6);
    EXPECT_NEAR(worldNormal[0].y, 1.0, 1e-6);
    EXPECT_NEAR(worldNormal[0].z, 0.0, 1e-6);
    EXPECT_NEAR(worldNormal[1].x, worldNormal[0].x, 1e-6) << "N stays with the floor";
    EXPECT_NEAR(worldNormal[1].y, worldNormal[0].y, 1e-6);
    EXPECT_NEAR(worldNormal[1].z, worldNormal[0].z, 1e-6);
    const double cosine = worldView[0].x * worldView[1].x + worldView[0].y * worldView[1].y +
                          worldView[0].z * worldView[1].z;
    EXPECT_LT(cosine, std::cos(0.2)) << "V turns with the camera";
}

TEST_F(ProbeArrowDrawingTest,
       PlacedTheyChangeTheFrameButNotAroundTheProbedPixelAndOffTheFrameIsTheReference) {
    const RgbaImage withArrows = FrameLoopPicture(true);
    const RgbaImage& first = FirstFrame();
    const ProbeReading r = CurrentProbeReading();
    int changed = 0, changedNearPoint = 0, nearPoint = 0;
    for (int y = 0; y < first.height; ++y) {
        for (int x = 0; x < first.width; ++x) {
            const bool near = std::hypot(x - r.x, y - r.y) <= kClearRadius - 1.0;
            const bool differs = Differs(withArrows, first, (size_t(y) * first.width + x) * 4);
            changed += differs;
            nearPoint += near;
            changedNearPoint += near && differs;
        }
    }
    EXPECT_GT(changed, 300) << "the arrows are drawn";
    EXPECT_GT(nearPoint, 150);
    EXPECT_EQ(changedNearPoint, 0) << "the probed pixel and the disc around it as the scene drew";

    RestoreStartState();
    RemoveProbe();
    const RgbaImage off = FrameLoopPicture(false);
    EXPECT_TRUE(off.rgba == first.rgba) << "off, the frame is the program's first, byte for byte";
    RgbaImage reference;
    ASSERT_TRUE(ReadPng(ReferencePath("default-view"), reference));
    EXPECT_TRUE(PictureMatches(off, reference, sceneTolerance, "probe-off"));
}

// Wireframe and culling off are the scene's: the arrows stay solid and closed in them, and
// leave both as they were.
TEST_F(ProbeArrowDrawingTest, TheyAreSolidInWireframeAndLeaveTheScenesModesAsTheyWere) {
    const Vector3 up(viewMatrix.m[4], viewMatrix.m[5], viewMatrix.m[6]);  // world y, in eye
    const std::vector<ProbeArrow> arrows = {{ProbeVector::Normal, -1, up, {1.0, 0.0, 0.0}}};
    int counts[2] = {0, 0};
    for (int wireframe = 0; wireframe < 2; ++wireframe) {
        SCOPED_TRACE(wireframe ? "wireframe, culling off" : "filled, culling on");
        RestoreStartState();
        if (wireframe) {
            OnKey(GlTestContext::Window(), GLFW_KEY_W, 0, GLFW_PRESS, 0);
            OnKey(GlTestContext::Window(), GLFW_KEY_C, 0, GLFW_PRESS, 0);
        }
        const RgbaImage picture = FrameLoopPicture(false, [&] {
            DrawArrowsAt(EyeOf(kFloorPoint), arrows, WindowPoint{-1e6, -1e6});
        });
        for (size_t i = 0; i < picture.rgba.size(); i += 4) {
            counts[wireframe] +=
                picture.rgba[i] > 80 && picture.rgba[i + 1] == 0 && picture.rgba[i + 2] == 0;
        }
        GLint mode[2];
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], wireframe ? GL_LINE : GL_FILL);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), wireframe ? GL_FALSE : GL_TRUE);
    }
    EXPECT_GT(counts[0], 100);
    EXPECT_NEAR(counts[1], counts[0], counts[0] * 0.1) << "as many pixels as when filled";
}

// An arrow whose light adds nothing is drawn faint: the scene shows through it, so none of
// its pixels is the arrow's own shaded red, where the same arrow drawn solid has many.
TEST_F(ProbeArrowDrawingTest, AFaintArrowLetsTheSceneShowThrough) {
    const Vector3 up(viewMatrix.m[4], viewMatrix.m[5], viewMatrix.m[6]);  // world y, in eye
    const struct {
        LightShare share;
        bool seeThrough;
    } cases[] = {{LightShare::Adds, false}, {LightShare::Off, true}};
    runAnimation = false;
    const RgbaImage without = FrameLoopPicture(false, [] {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seeThrough ? "faint" : "solid");
        const ProbeArrow arrow{ProbeVector::Light, 0, up, {1.0, 0.0, 0.0}, c.share};
        const RgbaImage picture = FrameLoopPicture(false, [&] {
            DrawArrowsAt(EyeOf(kFloorPoint), {arrow}, WindowPoint{-1e6, -1e6});
        });
        int changed = 0, ownRed = 0;
        for (size_t i = 0; i < picture.rgba.size(); i += 4) {
            changed += Differs(picture, without, i);
            ownRed += picture.rgba[i] > 80 && picture.rgba[i + 1] == 0 && picture.rgba[i + 2] == 0;
        }
        EXPECT_GT(changed, 100) << "drawn";
        if (c.seeThrough) {
            EXPECT_EQ(ownRed, 0);
        } else {
            EXPECT_GT(ownRed, changed / 2);
        }
    }
}

}  // namespace
