// The probe's arrows drawn in the real scene: each arrow's tip is on the pixel the CPU
// projects it to, from two camera angles, where N stays put in the world and V turns with the
// camera; with the probe placed the arrows change the frame but the probed pixel stays as the
// scene drew it; with the probe off the frame is the reference.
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
struct Screen {
    double x, y;
};
Screen Project(const Vector3& eye) {
    const double* m = projMatrix.m;
    const double cx = m[0] * eye.x + m[4] * eye.y + m[8] * eye.z + m[12];
    const double cy = m[1] * eye.x + m[5] * eye.y + m[9] * eye.z + m[13];
    const double cw = m[3] * eye.x + m[7] * eye.y + m[11] * eye.z + m[15];
    return {(cx / cw + 1.0) * 0.5 * windowWidth, (cy / cw + 1.0) * 0.5 * windowHeight};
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
            const Screen s = Project(EyeOf(kFloorPoint));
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

// Flat colours no part of the scene has, one for each arrow.
const unsigned char kPalette[][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0},
                                     {0, 255, 255}, {255, 0, 255}, {255, 128, 0}, {128, 0, 255},
                                     {0, 128, 255}, {255, 0, 128}};

struct TipCheck {
    bool seen = false;
    double miss = 1e9;  // pixels from the CPU's tip to the picture's
};

// Where arrow `colour`'s tip is in the picture: seen from the side (more than 30 degrees off
// the line of sight), the pixel of its colour furthest along its projected direction; seen
// nearly end on, where the tip covers the base, the nearest pixel of its colour to the tip.
TipCheck FindTip(const RgbaImage& picture, const unsigned char* colour, const Vector3& base,
                 const Vector3& tip) {
    const Screen b = Project(base), t = Project(tip);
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
            const unsigned char* p = &picture.rgba[(size_t(y) * picture.width + x) * 4];
            if (p[0] != colour[0] || p[1] != colour[1] || p[2] != colour[2]) {
                continue;
            }
            check.seen = true;
            const double px = x + 0.5, py = y + 0.5;
            const double distance = std::hypot(px - t.x, py - t.y);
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

TEST_F(ProbeArrowDrawingTest, EachTipIsOnThePixelTheCpuProjectsItToAndVTurnsWithTheCamera) {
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
        std::vector<ProbeArrow> arrows;
        Vector3 base;
        const RgbaImage picture = FrameLoopPicture(true, [&] {
            const ProbeReading& r = CurrentProbeReading();
            ASSERT_EQ(r.surface.object, SceneObject::Floor);
            base = r.surface.position;
            arrows = ArrowsAtPoint(r.normal, r.equation, sceneLights, numSceneLights);
            ASSERT_LE(arrows.size(), std::size(kPalette));
            for (size_t i = 0; i < arrows.size(); ++i) {
                arrows[i].colour =
                    Vector3(kPalette[i][0] / 255.0, kPalette[i][1] / 255.0, kPalette[i][2] / 255.0);
            }
            DrawArrowsAt(base, arrows);
        });
        WritePng(std::string("probe-arrows-") + std::to_string(v) + ".png", picture);
        ASSERT_GE(arrows.size(), 5u) << "N, V and at least one light's L and R";
        for (size_t i = 0; i < arrows.size(); ++i) {
            SCOPED_TRACE(testing::Message()
                         << ArrowSymbol(arrows[i].vector) << arrows[i].light + 1);
            const TipCheck tip =
                FindTip(picture, kPalette[i], base, PlaceArrow(base, arrows[i].direction).tip);
            EXPECT_TRUE(tip.seen);
            EXPECT_LE(tip.miss, 2.0);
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
       PlacedTheyChangeTheFrameButNotTheProbedPixelAndOffTheFrameIsTheReference) {
    const RgbaImage withArrows = FrameLoopPicture(true);
    const RgbaImage& first = FirstFrame();
    const ProbeReading r = CurrentProbeReading();
    const size_t at = (size_t(r.y) * first.width + r.x) * 4;
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(int(withArrows.rgba[at + c]), int(first.rgba[at + c]))
            << "the probed pixel, channel " << c;
    }
    int changed = 0;
    for (size_t i = 0; i < first.rgba.size(); i += 4) {
        changed += withArrows.rgba[i] != first.rgba[i] ||
                   withArrows.rgba[i + 1] != first.rgba[i + 1] ||
                   withArrows.rgba[i + 2] != first.rgba[i + 2];
    }
    EXPECT_GT(changed, 300) << "the arrows are drawn";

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
        const RgbaImage picture =
            FrameLoopPicture(false, [&] { DrawArrowsAt(EyeOf(kFloorPoint), arrows); });
        for (size_t i = 0; i < picture.rgba.size(); i += 4) {
            counts[wireframe] +=
                picture.rgba[i] == 255 && picture.rgba[i + 1] == 0 && picture.rgba[i + 2] == 0;
        }
        GLint mode[2];
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], wireframe ? GL_LINE : GL_FILL);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), wireframe ? GL_FALSE : GL_TRUE);
    }
    EXPECT_GT(counts[0], 100);
    EXPECT_NEAR(counts[1], counts[0], counts[0] * 0.1) << "as many pixels as when filled";
}

}  // namespace
