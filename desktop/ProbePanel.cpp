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
#include "desktop/ProbeFigurePanel.h"
#include "desktop/ProbeRowsTable.h"
#include "math/VectorArithmetic.h"

namespace {

const ImU32 kRingColour = IM_COL32(255, 64, 255, 255);  // magenta: seen on every texture
const float kRingRadius = 6.0f;
const ImU32 kCornerEdgeColour = IM_COL32(255, 255, 255, 220);  // the probed triangle's edges
const float kCornerRadius = 4.0f;                              // its corners' dots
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
            DrawProbeRowsTable(r);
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
    DrawProbeFigureWindow();
}
