// The probe's section of the desktop's parameter panel.
#include "desktop/ProbePanel.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>  // FLT_MAX: no limit to the window's width
#include <cmath>
#include <string>

#include "app/probe/Probe.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/SceneSetup.h"
#include "desktop/ProbeRowsTable.h"

namespace {

const ImU32 kRingColour = IM_COL32(255, 64, 255, 255);  // magenta: seen on every texture
const float kRingRadius = 6.0f;
const float kProbeWindowMargin = 2.0f;  // between the probe's window and the window's edges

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
            DrawProbeRowsTable(r);
        }
    }
    ImGui::End();
}
