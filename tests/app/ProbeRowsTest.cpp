// The probe's rows on the real scene, as both platforms show them: for a few points and
// models, the rows name the model, give its own colour (the interpolated one per vertex) with
// what the clamp did, every value of the material and which side of the spotlight's cone the
// point is; in the split view each column is that model's own probe at the point, and a
// probe on the divider says so.
#include "app/probe/ProbeRows.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "DemoScene.h"
#include "app/ParameterTable.h"
#include "app/PhongDemo.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/ShadingModels.h"
#include "app/scene/SplitView.h"
#include "support/CaptureOutput.h"
#include "support/OffscreenTarget.h"

namespace {

class ProbeRowsTest : public DemoSceneTest {
  protected:
    void TearDown() override {
        RemoveProbe();
        DemoSceneTest::TearDown();
    }
};

void Set(const char* name, const char* text) {
    CaptureOutput([&] { SetParameterByName(name, text); });
}

// One frame drawn and probed at pixel (x, y), as the frame loop does.
ProbeReading ProbeAt(int x, int y) {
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
ProbeReading ProbeAtPoint(const Vector3& world) {
    int x = 0, y = 0;
    PixelOf(world, x, y);
    return ProbeAt(x, y);
}

// The values of the first row labelled `label`; none when there is no such row.
std::vector<std::string> Values(const ProbeRows& rows, const std::string& label) {
    for (const ProbeRow& row : rows.rows) {
        if (row.label == label) {
            return row.values;
        }
    }
    return {};
}
std::string Value(const ProbeRows& rows, const std::string& label) {
    const std::vector<std::string> values = Values(rows, label);
    return values.empty() ? "(no row " + label + ")" : values[0];
}

std::string Triple(const Vector3& v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return text;
}

const Vector3 kFloorPoint(2.0, 0.0, 3.0);
const Vector3 kLeftSpherePoint(-3.5, 1.3, 0.9);

struct RowsCase {
    const char* name;
    Vector3 world;
    int model;
    std::function<void()> prepare;
    // What the rows say there, given the reading they were made from.
    std::function<void(const ProbeReading&, const ProbeRows&)> check;
};

const RowsCase rowsCases[] = {
    {"per pixel: the colour is the equation's", kLeftSpherePoint, 1, [] {},
     [](const ProbeReading& r, const ProbeRows& rows) {
         EXPECT_EQ(Value(rows, "Model"), "per pixel, halfway vector");
         EXPECT_EQ(Value(rows, "Colour"), Triple(r.equation.shown));
         EXPECT_EQ(Value(rows, "Terms at the point"), "");
         EXPECT_TRUE(Values(rows, "Interpolated lit + highlight").empty()) << "no per-vertex rows";
     }},
    {"per vertex: the colour is the interpolated one, the terms what per pixel would give",
     kLeftSpherePoint, 2, [] {},
     [](const ProbeReading& r, const ProbeRows& rows) {
         EXPECT_EQ(Value(rows, "Model"), "per vertex, reflection vector");
         EXPECT_EQ(Value(rows, "Colour"), Triple(r.colour) + ", interpolated");
         EXPECT_NE(Triple(r.colour), Triple(r.equation.shown)) << "a point where they differ";
         EXPECT_EQ(Value(rows, "Colour per pixel"), Triple(r.equation.colour));
         EXPECT_EQ(Value(rows, "Terms at the point"), "what per-pixel shading gives here");
     }},
    // Every light's highlight whole (shininess 0) in red and blue, none in green.
    {"highlights too bright: which channels clamped, and by how much", kFloorPoint, 0,
     [] {
         Set("floor.shininess", "0");
         Set("floor.specular", "2 0 3");
     },
     [](const ProbeReading& r, const ProbeRows& rows) {
         ASSERT_GT(r.unclamped.x, 1.0);
         ASSERT_LT(r.unclamped.y, 1.0);
         char want[96];
         std::snprintf(want, sizeof want, "red by %.3f, blue by %.3f", r.unclamped.x - 1.0,
                       r.unclamped.z - 1.0);
         EXPECT_EQ(Value(rows, "  channels clamped"), want);
         EXPECT_EQ(Value(rows, "  before the clamp"), Triple(r.unclamped));
     }},
    {"the material's every value", kFloorPoint, 0, [] { Set("floor.diffuse", "0.1 0.2 0.3"); },
     [](const ProbeReading& r, const ProbeRows& rows) {
         EXPECT_EQ(Value(rows, "  diffuse d"), "(0.100, 0.200, 0.300)");
         EXPECT_EQ(Value(rows, "Material ambient a"), Triple(r.surface.material.AmbientColor));
         EXPECT_EQ(Value(rows, "  specular s"), Triple(r.surface.material.SpecularColor));
     }},
    // The spotlight's cone meets the floor about 2.2 units right of its axis at z = 1.
    {"just inside the spotlight's edge",
     {2.0, 0.0, 1.0},
     0,
     [] {},
     [](const ProbeReading&, const ProbeRows& rows) {
         EXPECT_EQ(Value(rows, "spotlight").rfind("inside the cone", 0), 0u)
             << Value(rows, "spotlight");
     }},
    {"just outside the spotlight's edge",
     {2.45, 0.0, 1.0},
     0,
     [] {},
     [](const ProbeReading&, const ProbeRows& rows) {
         EXPECT_EQ(Value(rows, "spotlight"), "outside the cone, factor 0.0000");
     }},
};

// The rows of a reading without those of the pixel drawn: what the models give at the point.
ProbeRows PointRows(ProbeRows rows) {
    ProbeRows kept;
    for (const ProbeRow& row : rows.rows) {
        if (row.label != "Pixel" && row.label != "Drawn") {
            kept.rows.push_back(row);
        }
    }
    return kept;
}

// What column `column` shows: each row's label and value there (a shared row's one value),
// where it has one; the rows of the other column's model alone are empty in this one.
std::vector<std::string> Column(const ProbeRows& rows, size_t column) {
    std::vector<std::string> values;
    for (const ProbeRow& row : rows.rows) {
        const std::string value = row.values.empty() ? "" : row.values[row.shared ? 0 : column];
        if (!value.empty()) {
            values.push_back(row.label + ": " + value);
        }
    }
    return values;
}

}  // namespace

TEST_F(ProbeRowsTest, SayWhatEachModelGivesAtThePoint) {
    for (const RowsCase& c : rowsCases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        ASSERT_TRUE(SelectShadingModel(c.model));
        const ProbeReading r = ProbeAtPoint(c.world);
        ASSERT_TRUE(r.taken && r.problem.empty()) << r.problem;
        const ProbeRows rows = RowsOfProbeReading(r);
        ASSERT_EQ(rows.columns.size(), 1u);
        c.check(r, rows);
        RestoreStartState();
    }
}

// Phong on the left against Gouraud with Blinn-Phong's highlight on the right, at a point of
// each side: the two columns are the two models' own probes at that pixel.
TEST_F(ProbeRowsTest, TheSplitViewsColumnsAreEachModelsOwnProbe) {
    const int left = 0, right = 3;
    for (const Vector3& world : {kLeftSpherePoint, kFloorPoint}) {
        Set("animation.running", "off");  // the same scene in every frame
        Set("split.on", "on");
        Set("split.rightModel", shadingModels[right].shortName);
        int x = 0, y = 0;
        PixelOf(world, x, y);
        const ProbeRows split = PointRows(RowsOfProbeReading(ProbeAt(x, y)));
        ASSERT_EQ(RowsOfProbeReading(CurrentProbeReading()).columns.size(), 2u);
        Set("split.on", "off");
        int column = 0;
        for (const int model : {left, right}) {
            SCOPED_TRACE(shadingModels[model].shortName);
            ASSERT_TRUE(SelectShadingModel(model));
            const ProbeRows own = PointRows(RowsOfProbeReading(ProbeAt(x, y)));
            const std::vector<std::string> mine = Column(split, column++), its = Column(own, 0);
            ASSERT_EQ(mine.size(), its.size());
            for (size_t i = 0; i < mine.size(); ++i) {
                EXPECT_EQ(mine[i], its[i]);
            }
        }
        RestoreStartState();
    }
}

TEST_F(ProbeRowsTest, AProbeOnTheDividerSaysSo) {
    Set("split.on", "on");
    const SplitLayout layout = LayOutSplit(windowWidth, splitDivider);
    const struct {
        int x;
        bool onDivider;
    } cases[] = {{layout.bar.first - 1, false},
                 {layout.bar.first, true},
                 {layout.bar.first + layout.bar.width - 1, true},
                 {layout.bar.first + layout.bar.width, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const std::string pixel =
            Value(RowsOfProbeReading(ProbeAt(c.x, windowHeight / 2)), "Pixel");
        EXPECT_EQ(pixel.find("on the divider") != std::string::npos, c.onDivider) << pixel;
    }
}

TEST(ClampedChannels, NamesEachChannelTheClampChangesAndByHowMuch) {
    const struct {
        Vector3 colour;
        const char* text;
    } cases[] = {{{0.5, 1.0, 0.0}, "none"},
                 {{1.25, 0.5, 0.5}, "red by 0.250"},
                 {{0.5, 1.5, 2.0}, "green by 0.500, blue by 1.000"},
                 {{-0.125, 0.5, 1.0}, "red by -0.125"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClampedChannels(c.colour), c.text);
    }
}
