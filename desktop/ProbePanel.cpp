// The probe's section of the desktop's parameter panel.
#include "desktop/ProbePanel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/probe/Probe.h"
#include "app/probe/ProbeArrows.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/SceneSetup.h"
#include "desktop/ProbeArrowLegend.h"
#include "math/VectorArithmetic.h"

namespace {

const ImVec4 kHeadingColour(0.6f, 0.8f, 1.0f, 1.0f);
const ImU32 kRingColour = IM_COL32(255, 64, 255, 255);  // magenta: seen on every texture
const float kRingRadius = 6.0f;
const ImU32 kCornerEdgeColour = IM_COL32(255, 255, 255, 220);  // the probed triangle's edges
const float kCornerRadius = 4.0f;                              // its corners' dots
const float kValueColumn = 165.0f;      // where a line's value starts, after its label
const float kProbeWindowMargin = 2.0f;  // between the probe's window and the window's edges
// Its first size: at the default 800 x 600, it and the panel leave over half the picture.
const ImVec2 kProbeWindowSize(300.0f, 300.0f);
// Around the probed point and its labels, the room the probe's window keeps clear.
const float kProbeRoom = 24.0f;

// A place the probe's window is sent to in the next frame, to leave the probed point in view.
struct ProbeWindowPlace {
    bool stepAside = false;
    ImVec2 to;
    bool shorter = false;  // and made shorter, to `size`
    ImVec2 size;
};
// The shortest the probe's window is made to fit above or below the probed point.
const float kShortestProbeWindow = 120.0f;
ProbeWindowPlace probeWindowPlace;

struct Box {
    ImVec2 min, max;
    bool Overlaps(const Box& other) const { return OverlapArea(other) > 0.0f; }
    float OverlapArea(const Box& other) const {
        const float w = std::min(max.x, other.max.x) - std::max(min.x, other.min.x);
        const float h = std::min(max.y, other.max.y) - std::max(min.y, other.min.y);
        return w > 0.0f && h > 0.0f ? w * h : 0.0f;
    }
};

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
    // The triangle first, while the window is short: its corners in view without scrolling.
    if (r.perVertex) {
        ImGui::TextColored(kHeadingColour, "Per vertex: the triangle under the pixel");
        DrawPerVertex(r);
    }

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
}

// The box, in window points, that holds the probed point, its ring and its arrows' tips.
Box ProbeBox(const ProbeReading& r) {
    const ImVec2 point = PixelToPoint(r.x, r.y);
    Box box{point, point};
    if (r.problem.empty() && r.surface.object != SceneObject::None) {
        const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
        for (const ArrowLabel& label :
             ArrowLabels(r.surface.position,
                         ArrowsAtPoint(r.surface.position, r.normal, r.equation, sceneLights,
                                       numSceneLights),
                         projMatrix, windowWidth, windowHeight)) {
            const ImVec2 tip(static_cast<float>(label.tip.x) / scale.x,
                             (windowHeight - static_cast<float>(label.tip.y)) / scale.y);
            box.min = ImVec2(std::min(box.min.x, tip.x), std::min(box.min.y, tip.y));
            box.max = ImVec2(std::max(box.max.x, tip.x), std::max(box.max.y, tip.y));
        }
    }
    return {ImVec2(box.min.x - kProbeRoom, box.min.y - kProbeRoom),
            ImVec2(box.max.x + kProbeRoom, box.max.y + kProbeRoom)};
}

// In the per-vertex models, the triangle under the probed pixel on the picture: its edges,
// and each corner a dot in that corner's colour (lit colour + highlight, as the corner's
// shader clamps them) with its number, as the window's lines number them.
void DrawTriangleCorners(const ProbeReading& r) {
    if (!r.perVertex || !r.triangle.found || !r.problem.empty()) {
        return;
    }
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    ImVec2 corners[3];
    for (int i = 0; i < 3; ++i) {
        const WindowPoint at =
            ProjectToWindow(projMatrix, r.cornerPositions[i], windowWidth, windowHeight);
        corners[i] = ImVec2(static_cast<float>(at.x) / scale.x,
                            (windowHeight - static_cast<float>(at.y)) / scale.y);
    }
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddTriangle(corners[0], corners[1], corners[2], kCornerEdgeColour, 1.0f);
    for (int i = 0; i < 3; ++i) {
        const Vector3 c = ClampColour(Add(r.cornerLit[i], r.cornerSpecular[i]));
        list->AddCircleFilled(corners[i], kCornerRadius + 1.5f, IM_COL32(0, 0, 0, 255));
        list->AddCircleFilled(
            corners[i], kCornerRadius,
            ImGui::GetColorU32(ImVec4(static_cast<float>(c.x), static_cast<float>(c.y),
                                      static_cast<float>(c.z), 1.0f)));
        const char number[2] = {static_cast<char>('1' + i), '\0'};
        list->AddText(ImVec2(corners[i].x + kCornerRadius + 2.0f, corners[i].y - kCornerRadius),
                      kCornerEdgeColour, number);
    }
}

// How badly the probe's window would sit at `box`: what it hides of the probed point (which
// matters most), of the panel, and of the arrows.
float Cost(const Box& box, const Box& arrows, const Box& point, const Box& panel) {
    constexpr float kPointWeight = 1000.0f, kPanelWeight = 100.0f;
    return kPointWeight * box.OverlapArea(point) + kPanelWeight * box.OverlapArea(panel) +
           box.OverlapArea(arrows);
}

// When the probe's window at `place` would hide the probed point or its arrows, sends it to
// the place along the window's top or bottom edge (at the right, just right of the panel, or
// at the left) where it hides least of them and of the panel; if it still hides some, it may
// be made shorter, to fit above or below them (not folded: it would unfold that short). Not
// while the mouse is held: the student may be dragging it.
void KeepProbeInView(const ProbeReading& r, const ImVec2& place, const ImVec2& size, bool folded,
                     const ImVec2& panelMin, const ImVec2& panelMax) {
    const Box arrows = ProbeBox(r);
    const ImVec2 at = PixelToPoint(r.x, r.y);
    const Box point{ImVec2(at.x - kProbeRoom, at.y - kProbeRoom),
                    ImVec2(at.x + kProbeRoom, at.y + kProbeRoom)};
    const Box panel{panelMin, panelMax};
    const auto cost = [&](const ImVec2& corner, const ImVec2& extent) {
        return Cost(Box{corner, ImVec2(corner.x + extent.x, corner.y + extent.y)}, arrows, point,
                    panel);
    };
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left) ||
        !Box{place, ImVec2(place.x + size.x, place.y + size.y)}.Overlaps(arrows)) {
        return;
    }
    float best = cost(place, size);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float xs[] = {display.x - kProbeWindowMargin - size.x, panelMax.x + kProbeWindowMargin,
                        kProbeWindowMargin};
    const float above = arrows.min.y - 2.0f * kProbeWindowMargin;
    const float below = display.y - arrows.max.y - 2.0f * kProbeWindowMargin;
    const struct {
        float y, height;
    } rows[] = {{kProbeWindowMargin, size.y},
                {display.y - kProbeWindowMargin - size.y, size.y},
                {kProbeWindowMargin, std::min(size.y, above)},
                {arrows.max.y + kProbeWindowMargin, std::min(size.y, below)}};
    for (const auto& row : rows) {
        const bool shorter = row.height < size.y;
        if (row.height < std::min(size.y, kShortestProbeWindow) || (shorter && folded)) {
            continue;
        }
        for (float x : xs) {
            const ImVec2 corner(x, row.y), extent(size.x, row.height);
            const float c = cost(corner, extent);
            if (c < best) {
                best = c;
                probeWindowPlace = {true, corner, shorter, extent};
            }
        }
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

void DrawProbeWindow(const ImVec2& panelMin, const ImVec2& panelMax) {
    if (!probeOn) {
        return;
    }
    // First at the window's top right, of a size that leaves the picture most of its room; the
    // student may move it, fold it and size it, and it keeps all that for the run, but it
    // steps aside when it would hide the probed point or its arrows.
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - kProbeWindowMargin, kProbeWindowMargin),
                            ImGuiCond_FirstUseEver, ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowSize(kProbeWindowSize, ImGuiCond_FirstUseEver);
    if (probeWindowPlace.stepAside) {
        ImGui::SetNextWindowPos(probeWindowPlace.to, ImGuiCond_Always);
        if (probeWindowPlace.shorter) {
            ImGui::SetNextWindowSize(probeWindowPlace.size, ImGuiCond_Always);
        }
        probeWindowPlace.stepAside = false;
    }
    const bool unfolded = ImGui::Begin("Probe", nullptr, ImGuiWindowFlags_HorizontalScrollbar);
    const ImVec2 place = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const ProbeReading& r = CurrentProbeReading();
    if (unfolded) {
        ImGui::TextDisabled("Click the picture to move it; right-click removes it.");
        if (r.taken) {
            DrawReading(r);
        }
    }
    ImGui::End();
    if (r.taken) {
        // Folded or not: the picture still shows where the probe is.
        ImGui::GetForegroundDrawList()->AddCircle(PixelToPoint(r.x, r.y), kRingRadius, kRingColour,
                                                  0, 1.5f);
        if (r.problem.empty() && r.surface.object != SceneObject::None) {
            DrawTriangleCorners(r);
            DrawProbeArrowLabels(r);
        }
        KeepProbeInView(r, place, size, !unfolded, panelMin, panelMax);
    }
}
