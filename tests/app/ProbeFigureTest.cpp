// The probe's figure on the real scene: at a table of probed points, under every shading
// model, the figure's angles are the equation's own and its curves' marks are the factors the
// equation used; the plane it is drawn in holds N and L and keeps what it projects; its light
// starts on the strongest and stays on the one chosen while that light adds something.
#include "app/probe/ProbeFigure.h"

#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "DemoScene.h"
#include "app/Controls.h"
#include "app/ParameterTable.h"
#include "app/PhongDemo.h"
#include "app/probe/Probe.h"
#include "app/scene/Camera.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/SceneRecords.h"
#include "app/scene/ShadingModels.h"
#include "support/CaptureOutput.h"
#include "support/OffscreenTarget.h"

namespace {

constexpr double kExact = 1e-12;

class ProbeFigureTest : public DemoSceneTest {
  protected:
    void TearDown() override {
        RemoveProbe();
        probeFigureLight = -1;
        DemoSceneTest::TearDown();
    }
};

void Press(int key) {
    OnKey(GlTestContext::Window(), key, 0, GLFW_PRESS, 0);
}

void Set(const char* name, const char* text) {
    CaptureOutput([&] { SetParameterByName(name, text); });
}

// One frame drawn and probed at world point w, as the frame loop does.
const ProbeReading& ProbeAt(const Vector3& w) {
    int x = 0, y = 0;
    PixelOf(w, x, y);
    OffscreenTarget target(windowWidth, windowHeight);
    EXPECT_TRUE(target.IsComplete());
    CaptureOutput([&] {
        RenderFrame();
        PlaceProbe(x, y);
        UpdateProbe();
    });
    OffscreenTarget::Unbind();
    return CurrentProbeReading();
}

double Direction(const FigurePoint& p) {
    return std::atan2(p.y, p.x);
}
double Dot2(const FigurePoint& a, const FigurePoint& b) {
    return a.x * b.x + a.y * b.y;
}

const Vector3 kLeftSpherePoint(-3.5, 1.3, 0.9);
const Vector3 kRightSphereGlint(3.3, 0.8, 0.9);
const Vector3 kFloorPoint(2.0, 0.0, 3.0);

struct FigureCase {
    const char* name;
    Vector3 world;
    std::function<void()> prepare;
};

const FigureCase figureCases[] = {
    {"the left sphere", kLeftSpherePoint, [] {}},
    {"the right sphere's glint", kRightSphereGlint, [] {}},
    {"the floor", kFloorPoint, [] {}},
    {"the surface of revolution", {1.2, 0.9, -2.0}, [] {}},
    {"the local viewer", kLeftSpherePoint, [] { Press(GLFW_KEY_V); }},
    {"a changed shininess", kRightSphereGlint, [] { Set("objects.shininess", "3"); }},
    {"the spotlight alone",
     {0.5, 0.0, 3.0},
     [] { Press(GLFW_KEY_1), Press(GLFW_KEY_2), Press(GLFW_KEY_3); }},
    {"attenuation", kFloorPoint, [] { Set("light1.linear", "0.05"); }},
    {"a moved camera", kLeftSpherePoint,
     [] {
         for (int i = 0; i < 20; ++i)
             Press(GLFW_KEY_LEFT);
     }},
};

}  // namespace

TEST_F(ProbeFigureTest, AnglesAndMarksAreTheEquationsUnderEveryShadingModel) {
    int litFigures = 0, outOfPlane = 0;
    for (const FigureCase& c : figureCases) {
        for (int model = 0; model < numShadingModels; ++model) {
            c.prepare();
            ASSERT_TRUE(SelectShadingModel(model));
            const ProbeReading& r = ProbeAt(c.world);
            ASSERT_EQ(r.problem, "");
            ASSERT_NE(r.surface.object, SceneObject::None) << c.name;
            const PhongEvaluation& e = r.equation;
            const double shininess = r.surface.material.SpecularExponent;
            for (int k = 0; k < numSceneLights; ++k) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", shading model " << model << ", light " << k + 1);
                const PhongEvaluation::Light& light = e.lights[k];
                const ProbeFigure f = FigureAtPoint(r.normal, e, k, shininess);
                ASSERT_EQ(f.drawn, light.enabled);
                if (!f.drawn) {
                    continue;
                }
                EXPECT_EQ(f.halfway, shadingModels[model].halfwayVector);
                // The plane holds N and L: N up, L on its right, both of unit length there.
                EXPECT_NEAR(f.n.x, 0.0, kExact);
                EXPECT_NEAR(f.n.y, 1.0, kExact);
                EXPECT_GE(f.l.x, 0.0);
                EXPECT_NEAR(Dot2(f.l, f.l), 1.0, 1e-9);
                // V is split into the plane and out of it, and nothing is lost.
                EXPECT_NEAR(Dot2(f.v, f.v) + f.vOutOfPlane * f.vOutOfPlane, 1.0, 1e-9);
                outOfPlane += std::fabs(f.vOutOfPlane) > 0.01;
                // Theta is N.L's angle, and its arc runs from N to L.
                EXPECT_NEAR(std::cos(f.theta.value), light.nDotL, 1e-9);
                EXPECT_NEAR(std::fabs(Direction(f.l) - Direction(f.n)), f.theta.value, 1e-9);
                EXPECT_NEAR(f.diffuse, std::max(light.nDotL, 0.0), kExact);
                EXPECT_EQ(f.lit, light.nDotL > 0.0);
                if (!f.lit) {
                    EXPECT_EQ(f.highlight, 0.0);
                    continue;
                }
                ++litFigures;
                // Alpha is the equation's R.V or N.H, and the curve's mark its highlight.
                EXPECT_NEAR(std::cos(f.alpha.value), light.specularCosine, 1e-9);
                EXPECT_NEAR(f.highlight, light.highlight, 1e-9);
                if (f.halfway) {
                    EXPECT_NEAR(f.reflection.y, light.specularCosine, 1e-9) << "N.H in the plane";
                } else {
                    EXPECT_NEAR(Dot2(f.reflection, f.reflection), 1.0, 1e-9) << "R in the plane";
                    EXPECT_NEAR(Dot2(f.reflection, f.v), light.specularCosine, 1e-9);
                }
                ASSERT_EQ(f.highlightCurve.size(), static_cast<size_t>(kFigureCurveSamples));
                EXPECT_EQ(f.highlightCurve.front().factor, 1.0);
                EXPECT_NEAR(f.highlightCurve[15].factor,
                            std::pow(std::cos(f.highlightCurve[15].angle), shininess), kExact);
                EXPECT_EQ(f.diffuseCurve.back().factor, 0.0);
            }
            RestoreStartState();
        }
    }
    EXPECT_GT(litFigures, 100) << "the table reaches lit points";
    EXPECT_GT(outOfPlane, 10) << "and views that leave the plane";
}

// The light the figure starts on, and keeps: the strongest at the point; the one chosen while
// it adds something; the strongest again once the chosen one is switched off.
TEST_F(ProbeFigureTest, ShowsTheStrongestLightUntilAnotherIsChosen) {
    PlaceProbe(0, 0);
    ProbeAt(kRightSphereGlint);
    const ProbeReading& r = CurrentProbeReading();
    int strongest = 0;
    for (int k = 1; k < numSceneLights; ++k) {
        if (LightContribution(r.equation.lights[k]) >
            LightContribution(r.equation.lights[strongest])) {
            strongest = k;
        }
    }
    ProbeFigure f = CurrentProbeFigure();
    ASSERT_TRUE(f.drawn);
    EXPECT_EQ(f.light, strongest);
    EXPECT_EQ(probeFigureLight, strongest);

    const int other = (strongest + 1) % numSceneLights;
    ASSERT_GT(LightContribution(r.equation.lights[other]), 0.0);
    probeFigureLight = other;
    ProbeAt(kLeftSpherePoint);
    EXPECT_EQ(CurrentProbeFigure().light, other) << "kept while the probe moves";

    Press(GLFW_KEY_1 + other);  // that light off
    ProbeAt(kLeftSpherePoint);
    f = CurrentProbeFigure();
    EXPECT_NE(f.light, other);
    EXPECT_EQ(f.light, StrongestLight(CurrentProbeReading().equation, numSceneLights));
}
