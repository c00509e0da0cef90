// The probe on the real scene: at a table of points (each object, each light and each term
// alone, the local viewer, the spotlight's edge, changed parameters, a moved camera, a rebuilt
// GLSL), under every shading model, the probe names the object the point lies on and its
// colour is the pixel the frame holds, within 2/255. Per pixel that colour is the lighting
// equation's; per vertex it is the interpolation, with the pixel's weights, of the equation at
// the corners of the triangle under the pixel.
#include "app/probe/Probe.h"

#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "DemoScene.h"
#include "app/Controls.h"
#include "app/scene/DemoGlobals.h"
#include "desktop/DesktopPanel.h"
#include "app/ParameterTable.h"
#include "app/PhongDemo.h"
#include "app/scene/ShaderPrograms.h"
#include "app/scene/ShadingModels.h"
#include "support/CaptureOutput.h"
#include "support/DemoFiles.h"
#include "support/OffscreenTarget.h"

namespace {

class ProbeTest : public DemoSceneTest {
  protected:
    void TearDown() override {
        RemoveProbe();
        DemoSceneTest::TearDown();
    }
};

void Press(int key, int times = 1) {
    for (int i = 0; i < times; ++i) {
        OnKey(GlTestContext::Window(), key, 0, GLFW_PRESS, 0);
    }
}

void Set(const char* name, const char* text) {
    CaptureOutput([&] { SetParameterByName(name, text); });
}

std::string ShippedText(const char* file) {
    std::ifstream in(DemoRunDirectory() + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One frame drawn and probed at pixel (x, y), as the frame loop does; the pixel as the test
// reads it from the frame itself.
struct Probed {
    ProbeReading reading;
    int pixel[3];
};
Probed DrawAndProbe(int x, int y) {
    OffscreenTarget target(windowWidth, windowHeight);
    EXPECT_TRUE(target.IsComplete());
    Probed probed{};
    const CapturedOutput output = CaptureOutput([&] {
        RenderFrame();
        PlaceProbe(x, y);
        UpdateProbe();
    });
    EXPECT_EQ(output.out + output.err, "") << "no OpenGL error, no message";
    const std::vector<std::uint8_t> rgba = target.ReadRgba();
    OffscreenTarget::Unbind();
    const size_t at = (static_cast<size_t>(y) * windowWidth + x) * 4;
    for (int c = 0; c < 3; ++c) {
        probed.pixel[c] = rgba[at + c];
    }
    probed.reading = CurrentProbeReading();
    return probed;
}

struct ProbeCase {
    const char* name;
    Vector3 world;  // a point of the object, seen in the frame
    SceneObject object;
    std::function<void()> prepare;
};

const Vector3 kFloorPoint(2.0, 0.0, 3.0);
const Vector3 kLeftSpherePoint(-3.5, 1.3, 0.9);

const ProbeCase probeCases[] = {
    {"the floor", kFloorPoint, SceneObject::Floor, [] {}},
    {"the back wall", {-2.0, 3.0, -5.0}, SceneObject::Wall, [] {}},
    {"the surface of revolution", {1.2, 0.9, -2.0}, SceneObject::Surface, [] {}},
    {"the left sphere", kLeftSpherePoint, SceneObject::LeftSphere, [] {}},
    {"the right sphere", {3.3, 0.8, 0.9}, SceneObject::RightSphere, [] {}},
    {"the cylinder's side", {0.3, 1.1, 1.8}, SceneObject::CylinderSide, [] {}},
    {"a light's marker", {-5.0, 7.0, 0.0}, SceneObject::Marker0, [] {}},
    {"a cap of the cylinder, from the left and above",
     {-1.0, 1.1, 1.0},
     SceneObject::CylinderCaps,
     [] {
         Press(GLFW_KEY_LEFT, 100);
         Press(GLFW_KEY_UP, 75);
         Press(GLFW_KEY_HOME, 40);
     }},
    {"light 1 alone", kLeftSpherePoint, SceneObject::LeftSphere,
     [] { Press(GLFW_KEY_2), Press(GLFW_KEY_3), Press(GLFW_KEY_4); }},
    {"light 2 alone", kFloorPoint, SceneObject::Floor,
     [] { Press(GLFW_KEY_1), Press(GLFW_KEY_3), Press(GLFW_KEY_4); }},
    {"light 3 alone", kFloorPoint, SceneObject::Floor,
     [] { Press(GLFW_KEY_1), Press(GLFW_KEY_2), Press(GLFW_KEY_4); }},
    {"the spotlight alone",
     {0.5, 0.0, 3.0},
     SceneObject::Floor,
     [] { Press(GLFW_KEY_1), Press(GLFW_KEY_2), Press(GLFW_KEY_3); }},
    {"the emissive term alone", kLeftSpherePoint, SceneObject::LeftSphere,
     [] {
         Set("objects.emissive", "0.2 0.1 0.3");
         Press(GLFW_KEY_A), Press(GLFW_KEY_D), Press(GLFW_KEY_S);
     }},
    {"the ambient term alone", kLeftSpherePoint, SceneObject::LeftSphere,
     [] { Press(GLFW_KEY_D), Press(GLFW_KEY_S); }},
    {"the diffuse term alone", kLeftSpherePoint, SceneObject::LeftSphere,
     [] { Press(GLFW_KEY_A), Press(GLFW_KEY_S); }},
    {"the specular term alone", kLeftSpherePoint, SceneObject::LeftSphere,
     [] { Press(GLFW_KEY_A), Press(GLFW_KEY_D); }},
    {"the local viewer", kLeftSpherePoint, SceneObject::LeftSphere, [] { Press(GLFW_KEY_V); }},
    // The spotlight's cone meets the floor about 2.2 units right of its axis at z = 1.
    {"just inside the spotlight's edge", {2.0, 0.0, 1.0}, SceneObject::Floor, [] {}},
    {"just outside the spotlight's edge", {2.45, 0.0, 1.0}, SceneObject::Floor, [] {}},
    {"a changed shininess", kLeftSpherePoint, SceneObject::LeftSphere,
     [] { Set("objects.shininess", "3"); }},
    {"a changed colour", kFloorPoint, SceneObject::Floor,
     [] { Set("light2.diffuse", "0.1 0.9 0.4"); }},
    {"attenuation", kFloorPoint, SceneObject::Floor,
     [] {
         Set("light1.linear", "0.05");
         Set("light2.quadratic", "0.01");
     }},
    {"a finer mesh", kLeftSpherePoint, SceneObject::LeftSphere,
     [] { OnKey(GlTestContext::Window(), GLFW_KEY_M, 0, GLFW_PRESS, GLFW_MOD_SHIFT); }},
};

}  // namespace

TEST_F(ProbeTest, TheProbesColourIsThePixelDrawnUnderEveryShadingModel) {
    for (const ProbeCase& c : probeCases) {
        for (int model = 0; model < numShadingModels; ++model) {
            SCOPED_TRACE(testing::Message() << c.name << ", shading model " << model);
            c.prepare();
            ASSERT_TRUE(SelectShadingModel(model));
            int x = 0, y = 0;
            PixelOf(c.world, x, y);
            const Probed probed = DrawAndProbe(x, y);
            const ProbeReading& r = probed.reading;
            ASSERT_TRUE(r.taken);
            ASSERT_EQ(r.problem, "");
            EXPECT_EQ(r.surface.object, c.object) << SceneObjectName(r.surface.object);
            EXPECT_EQ(r.perVertex, shadingModels[model].stage == LightingStage::PerVertex);
            const double colour[3] = {r.colour.x, r.colour.y, r.colour.z};
            for (int ch = 0; ch < 3; ++ch) {
                EXPECT_EQ(r.drawn[ch], probed.pixel[ch]) << "the drawn colour read back";
                EXPECT_NEAR(colour[ch] * 255.0, probed.pixel[ch], 2.0) << "channel " << ch;
            }
            if (r.perVertex) {
                ASSERT_TRUE(r.triangle.found);
                const double* w = r.triangle.weights;
                EXPECT_NEAR(w[0] + w[1] + w[2], 1.0, 1e-9);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(w[i], -1e-3) << "the pixel lies in its triangle";
                }
                EXPECT_LT(r.triangle.distance, 1e-3);
            }
            RestoreStartState();
        }
    }
}

// The spotlight's edge as the probe reports it, on the floor either side of the cone.
TEST_F(ProbeTest, ReportsWhichSideOfTheSpotlightsEdgeAPointIs) {
    const struct {
        Vector3 world;
        bool inside;
    } points[] = {{{2.0, 0.0, 1.0}, true}, {{2.45, 0.0, 1.0}, false}};
    for (const auto& point : points) {
        int x = 0, y = 0;
        PixelOf(point.world, x, y);
        const ProbeReading r = DrawAndProbe(x, y).reading;
        const PhongEvaluation::Light& spot = r.equation.lights[3];
        EXPECT_EQ(spot.insideCone, point.inside);
        EXPECT_NEAR(spot.spotCosine, 0.95, 0.02);
        EXPECT_EQ(spot.spotFactor > 0.0, point.inside);
    }
}

TEST_F(ProbeTest, APixelOffEveryObjectSaysSo) {
    const Probed probed = DrawAndProbe(2, windowHeight - 3);  // the sky above the wall
    EXPECT_EQ(probed.reading.surface.object, SceneObject::None);
    EXPECT_STREQ(SceneObjectName(probed.reading.surface.object), "nothing");
    EXPECT_EQ(probed.pixel[0] + probed.pixel[1] + probed.pixel[2], 0);
}

// An edited texturing step is what the next frame draws, and what the probe then reads: the
// texture's channels swapped.
TEST_F(ProbeTest, FollowsARebuiltGlsl) {
    const std::string lumora = ShippedText("Lumora.glsl");
    const std::string shipped = ShippedText("MyShadersDemo.glsl");
    std::string edited = shipped;
    const std::string from = "texture(theTextureMap, theTexCoords).rgb * lit";
    const size_t at = edited.find(from);
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, from.size(), "texture(theTextureMap, theTexCoords).bgr * lit");
    int x = 0, y = 0;
    PixelOf(kLeftSpherePoint, x, y);
    const double clock = animationClock;
    const Vector3 before = DrawAndProbe(x, y).reading.surface.texture;
    ASSERT_GT(std::fabs(before.x - before.z), 0.05) << "a pixel whose red and blue differ";

    bool rebuilt = false;
    CaptureOutput([&] { rebuilt = RebuildPrograms(lumora, edited); });
    ASSERT_TRUE(rebuilt);
    animationClock = clock;
    const Probed probed = DrawAndProbe(x, y);
    const Vector3 after = probed.reading.surface.texture;
    EXPECT_NEAR(after.x, before.z, 1e-6);
    EXPECT_NEAR(after.z, before.x, 1e-6);
    const double colour[3] = {probed.reading.colour.x, probed.reading.colour.y,
                              probed.reading.colour.z};
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_NEAR(colour[ch] * 255.0, probed.pixel[ch], 2.0) << "channel " << ch;
    }
    CaptureOutput([&] { RebuildPrograms(lumora, shipped); });
}

// A texturing step that reads what only the demo's fragment shaders declare builds the demo's
// programs but not the probe's: the probe says so, and its compiler's report comes once, not
// at every frame.
TEST_F(ProbeTest, SaysOnceWhenItsProgramsCannotBeBuiltFromTheGlslInUse) {
    const std::string lumora = ShippedText("Lumora.glsl");
    const std::string shipped = ShippedText("MyShadersDemo.glsl");
    std::string edited = shipped;
    const std::string from = "vec3 lit = clamp(litColor, 0.0, 1.0);";
    const size_t at = edited.find(from);
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, from.size(),
                   "vec3 lit = clamp(litColor, 0.0, 1.0) * (1.0 - matShowNormals);");
    bool rebuilt = false;
    CaptureOutput([&] { rebuilt = RebuildPrograms(lumora, edited); });
    ASSERT_TRUE(rebuilt);

    OffscreenTarget target(windowWidth, windowHeight);
    PlaceProbe(windowWidth / 2, windowHeight / 2);
    const CapturedOutput first = CaptureOutput([] {
        RenderFrame();
        UpdateProbe();
    });
    EXPECT_NE(first.err.find("fragmentShader_Probe"), std::string::npos) << first.err;
    EXPECT_EQ(
        CurrentProbeReading().problem,
        "The probe's programs could not be built from the GLSL in use; the messages say why.");
    const CapturedOutput later = CaptureOutput([] {
        for (int frame = 0; frame < 3; ++frame) {
            RenderFrame();
            UpdateProbe();
        }
    });
    EXPECT_EQ(later.out + later.err, "");
    OffscreenTarget::Unbind();

    CaptureOutput([&] { ASSERT_TRUE(RebuildPrograms(lumora, shipped)); });
    EXPECT_EQ(DrawAndProbe(windowWidth / 2, windowHeight / 2).reading.problem, "")
        << "built again beside the shipped programs";
}

// In the split view the probe reports the model of its side: per pixel with the halfway
// vector on the left, per vertex with the reflection vector on the right, each the colour drawn.
TEST_F(ProbeTest, ReportsTheModelOfItsSideOfTheSplitView) {
    Set("view.shadingModel", "blinn-phong");
    Set("split.rightModel", "gouraud-phong");
    Set("split.on", "on");
    const struct {
        Vector3 world;
        bool perVertex;
    } sides[] = {{{-2.0, 0.0, 3.0}, false}, {{2.0, 0.0, 3.0}, true}};
    for (const auto& side : sides) {
        SCOPED_TRACE(side.perVertex ? "right" : "left");
        int x = 0, y = 0;
        PixelOf(side.world, x, y);
        ASSERT_EQ(x < windowWidth / 2, !side.perVertex) << "the point is on its side";
        const Probed probed = DrawAndProbe(x, y);
        const ProbeReading& r = probed.reading;
        ASSERT_TRUE(r.taken);
        EXPECT_EQ(r.perVertex, side.perVertex);
        EXPECT_EQ(r.equation.halfwayVector, !side.perVertex);
        const double colour[3] = {r.colour.x, r.colour.y, r.colour.z};
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(colour[ch] * 255.0, probed.pixel[ch], 2.0) << "channel " << ch;
        }
    }
}

// The probe's window on the desktop shows the reading of the frame it is drawn over: right
// after a change, a frame looks as the next one does, with nothing changed between them.
TEST_F(ProbeTest, ItsWindowShowsTheNumbersOfTheFrameItIsDrawnOver) {
    DesktopPanel panel(GlTestContext::Window());
    Press(GLFW_KEY_TAB);
    Set("animation.running", "off");
    int x = 0, y = 0;
    PixelOf(kLeftSpherePoint, x, y);
    PlaceProbe(x, y);
    const auto frame = [&] {  // as the desktop's frame loop draws it
        OffscreenTarget target(windowWidth, windowHeight);
        CaptureOutput([&] {
            panel.BuildFrame();
            RenderFrame();
            UpdateProbe();
            panel.DrawFrame();
        });
        std::vector<std::uint8_t> rgba = target.ReadRgba();
        OffscreenTarget::Unbind();
        return rgba;
    };
    for (int i = 0; i < 3; ++i) {
        frame();  // the windows measure their contents in their first frames
    }
    const std::vector<std::uint8_t> lit = frame();
    // Light 2 dimmer: the sphere and the window's numbers change, and no line's length (the
    // window's size follows its lines a frame late, as the library lays it out).
    Set("light2.diffuse", "0.5 0.5 0.5");
    const std::vector<std::uint8_t> changed = frame();
    EXPECT_TRUE(changed != lit) << "a dimmer light 2 changes nothing";
    EXPECT_TRUE(changed == frame()) << "the window showed the frame before's numbers";
    Press(GLFW_KEY_TAB);
}
