// The probe's section of the desktop's parameter panel.
#include "desktop/ProbePanel.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>  // FLT_MAX: no limit to the window's width
#include <cmath>
#include <string>

#include "app/scene/DemoGlobals.h"
#include "app/probe/Probe.h"
#include "desktop/ProbeArrowLegend.h"
#include "desktop/ProbeFigurePanel.h"
#include "app/scene/SceneSetup.h"

namespace {

const ImVec4 kHeadingColour(0.6f, 0.8f, 1.0f, 1.0f);
const ImU32 kRingColour = IM_COL32(255, 64, 255, 255);  // magenta: seen on every texture
const float kRingRadius = 6.0f;
const float kValueColumn = 165.0f;      // where a line's value starts, after its label
const float kProbeWindowMargin = 2.0f;  // between the probe's window and the window's edges

std::string Triple(const Vector3& v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return text;
}
// A colour where the line is short of room: three numbers without brackets.
std::string Bare(const Vector3& v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f", v.x, v.y, v.z);
    return text;
}

void Line(const char* label, const std::string& value) {
    ImGui::TextDisabled("%s", label);
    ImGui::SameLine(kValueColumn);
    ImGui::TextUnformatted(value.c_str());
}

// Framebuffer pixels from the bottom left, and the window's points from the top left.
ImVec2 PixelToPoint(int x, int y) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 scale = io.DisplayFramebufferScale;
    return ImVec2((x + 0.5f) / scale.x, (windowHeight - y - 0.5f) / scale.y);
}
void PointToPixel(const ImVec2& point, int& x, int& y) {
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    x = static_cast<int>(std::floor(point.x * scale.x));
    y = windowHeight - 1 - static_cast<int>(std::floor(point.y * scale.y));
}

// One light: its whole contribution on the line, every intermediate folded under it.
void DrawLight(int k, const PhongEvaluation::Light& light, bool halfway) {
    char heading[32];
    std::snprintf(heading, sizeof heading, "Light %d", k + 1);
    if (!light.enabled) {
        Line(heading, light.considered ? "off" : "not considered (beyond NumLights)");
        return;
    }
    const Vector3 lit(light.ambient.x + light.diffuse.x, light.ambient.y + light.diffuse.y,
                      light.ambient.z + light.diffuse.z);
    ImGui::PushID(k);
    const bool open =
        ImGui::TreeNodeEx("##light", ImGuiTreeNodeFlags_SpanAvailWidth, "%s", heading);
    ImGui::SameLine(kValueColumn);
    ImGui::Text("+ %s, highlight %s", Bare(lit).c_str(), Bare(light.specular).c_str());
    if (open) {
        char text[160];
        std::snprintf(text, sizeof text, "%s, N.L %.4f", Triple(light.l).c_str(), light.nDotL);
        Line("L", text);
        if (light.attenuated) {
            std::snprintf(text, sizeof text, "distance %.3f, factor %.4f", light.distance,
                          light.attenuation);
            Line("attenuation", text);
        }
        if (light.spotLight) {
            std::snprintf(text, sizeof text, "cos %.4f vs cut-off %.4f: %s, factor %.4f",
                          light.spotCosine, sceneLights[k].SpotCosCutoff,
                          light.insideCone ? "inside" : "outside", light.spotFactor);
            Line("spotlight", text);
        }
        std::snprintf(text, sizeof text, "%s %.4f, ^shininess %.4f", halfway ? "N.H" : "R.V",
                      light.specularCosine, light.highlight);
        Line("highlight", text);
        Line("ambient", Triple(light.ambient));
        Line("diffuse", Triple(light.diffuse));
        Line("specular", Triple(light.specular));
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void DrawPerVertex(const ProbeReading& r) {
    if (!r.triangle.found) {
        Line("Triangle", "none found");
        return;
    }
    char text[160];
    std::snprintf(text, sizeof text, "number %d of %s", r.triangle.triangle,
                  SceneObjectName(r.surface.object));
    Line("Triangle", text);
    ImGui::TextDisabled("Each corner's weight, lit colour + highlight, clamped at the corner:");
    for (int i = 0; i < 3; ++i) {
        std::snprintf(text, sizeof text, "  %d: %.4f", i + 1, r.triangle.weights[i]);
        Line(text, Bare(r.cornerLit[i]) + " + " + Bare(r.cornerSpecular[i]));
    }
    Line("Interpolated", Bare(r.lit) + " + " + Bare(r.specular));
}

void DrawReading(const ProbeReading& r) {
    char text[160];
    if (!r.problem.empty()) {
        ImGui::TextWrapped("%s", r.problem.c_str());
        return;
    }
    std::snprintf(text, sizeof text, "(%d, %d): %s", r.x, r.y, SceneObjectName(r.surface.object));
    Line("Pixel", text);
    std::snprintf(text, sizeof text, "(%d, %d, %d) / 255", r.drawn[0], r.drawn[1], r.drawn[2]);
    Line("Drawn", text);
    if (r.surface.object == SceneObject::None) {
        ImGui::TextUnformatted("Off every object: only the background is drawn here.");
        return;
    }
    std::snprintf(text, sizeof text, "%s, off by %.1f / 255", Triple(r.colour).c_str(),
                  r.Difference());
    Line(r.perVertex ? "Interpolated" : "Equation", text);

    const PhongEvaluation& e = r.equation;
    const PhongMaterial& m = r.surface.material;
    Line("Point p (eye)", Triple(r.surface.position));
    Line("Normal n", Triple(r.normal) + (r.surface.frontFacing ? "" : ", back side"));
    Line("View v", Triple(e.v) + (globalLighting.LocalViewer ? ", local viewer" : ""));
    std::snprintf(text, sizeof text, "(%.3f, %.3f) gives %s", r.surface.s, r.surface.t,
                  Triple(r.surface.texture).c_str());
    Line("Texture at (s, t)", text);
    std::snprintf(text, sizeof text, "a %.2f, d %.2f, s %.2f, shininess %.1f", m.AmbientColor.x,
                  m.DiffuseColor.x, m.SpecularColor.x, m.SpecularExponent);
    Line("Material (red)", text);
    DrawProbeArrowLegend(r);
    ImGui::TextColored(kHeadingColour, "Terms at the point");
    Line("Emissive e", Triple(e.emissive));
    Line("Global ambient G*a", Triple(e.globalAmbient));
    for (int k = 0; k < numSceneLights; ++k) {
        DrawLight(k, e.lights[k], e.halfwayVector);
    }
    Line("Sum", Triple(e.litSum));
    Line("  clamped to [0, 1]", Triple(e.litClamped));
    Line("  times the texture",
         Triple(Vector3(e.litClamped.x * e.texture.x, e.litClamped.y * e.texture.y,
                        e.litClamped.z * e.texture.z)));
    Line("  plus highlights", Triple(e.specularSum));
    Line("Colour", Triple(e.colour));
    Line("  as stored, in [0, 1]", Triple(e.shown));
    if (r.perVertex) {
        ImGui::TextColored(kHeadingColour, "Per vertex: the triangle under the pixel");
        DrawPerVertex(r);
    }
}

}  // namespace

void PlaceProbeByClick() {
    const ImGuiIO& io = ImGui::GetIO();
    if (!probeOn || io.WantCaptureMouse || splitDividerHeld) {
        return;  // a click on the panel is the panel's, a press on the divider the divider's
    }
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        int x = 0, y = 0;
        PointToPixel(io.MousePos, x, y);
        if (x >= 0 && x < windowWidth && y >= 0 && y < windowHeight) {
            PlaceProbe(x, y);
        }
    } else if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
        RemoveProbe();
    }
}

void DrawProbeSection() {
    if (!ImGui::CollapsingHeader("Probe", ImGuiTreeNodeFlags_DefaultOpen)) {
        return;
    }
    if (!probeOn) {
        ImGui::TextDisabled("Off: P switches it on; then a click on the picture places it.");
        return;
    }
    if (ImGui::SmallButton("Remove")) {
        RemoveProbe();
        return;
    }
    ImGui::SameLine();
    ImGui::TextDisabled("Its terms: at the right.");
}

void DrawProbeWindow() {
    if (!probeOn) {
        return;
    }
    // At the window's top right, as wide as its lines (so it grows to the left); it folds.
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - kProbeWindowMargin, kProbeWindowMargin),
                            ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowSizeConstraints(
        ImVec2(0.0f, 0.0f),
        ImVec2(FLT_MAX, std::max(io.DisplaySize.y - 2.0f * kProbeWindowMargin, 100.0f)));
    if (ImGui::Begin("Probe", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextDisabled("Click the picture to move it; right-click removes it.");
        const ProbeReading& r = CurrentProbeReading();
        if (r.taken) {
            ImGui::GetForegroundDrawList()->AddCircle(PixelToPoint(r.x, r.y), kRingRadius,
                                                      kRingColour, 0, 1.5f);
            DrawReading(r);
        }
    }
    ImGui::End();
    DrawProbeFigureWindow();
}
