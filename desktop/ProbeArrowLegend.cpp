// The probe arrows' legend and labels, drawn with Dear ImGui.
#include "desktop/ProbeArrowLegend.h"

#include <imgui.h>

#include <cmath>
#include <vector>

#include "app/probe/ProbeArrows.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/SceneSetup.h"

namespace {

// A label sits this far past its tip, along the arrow as the screen shows it, so that it
// neither hides the head nor drifts from it; an arrow seen end on, whose tip is on the
// probed point, has its label this far up and to the right instead, outside the clear disc.
const float kLabelGap = 4.0f;
const ImU32 kLabelShadow = IM_COL32(0, 0, 0, 200);  // the name stays readable on any surface

ImVec4 LegendColour(const ProbeArrow& arrow) {
    return ImVec4(static_cast<float>(arrow.colour.x), static_cast<float>(arrow.colour.y),
                  static_cast<float>(arrow.colour.z), static_cast<float>(ArrowOpacity(arrow)));
}

std::vector<ProbeArrow> Arrows(const ProbeReading& r) {
    return ArrowsAtPoint(r.surface.position, r.normal, r.equation, sceneLights, numSceneLights);
}

}  // namespace

void DrawProbeArrowLegend(const ProbeReading& r) {
    ImGui::TextColored(ImVec4(0.6f, 0.8f, 1.0f, 1.0f), "Arrows at the point");
    for (const ProbeArrow& arrow : Arrows(r)) {
        ImGui::TextColored(LegendColour(arrow), "  %s", ArrowName(arrow).c_str());
        ImGui::SameLine(150.0f);
        const std::string why = FaintReason(arrow);
        if (why.empty()) {
            ImGui::TextUnformatted(ArrowLegend(arrow).c_str());
        } else {
            ImGui::TextDisabled("%s; faint: %s", ArrowLegend(arrow).c_str(), why.c_str());
        }
    }
}

void DrawProbeArrowLabels(const ProbeReading& r) {
    const std::vector<ProbeArrow> arrows = Arrows(r);
    const std::vector<ArrowLabel> labels =
        ArrowLabels(r.surface.position, arrows, projMatrix, windowWidth, windowHeight);
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    const ImVec2 point((r.x + 0.5f) / scale.x, (windowHeight - r.y - 0.5f) / scale.y);
    ImDrawList* list = ImGui::GetForegroundDrawList();
    for (size_t i = 0; i < labels.size(); ++i) {
        const ImVec2 tip(static_cast<float>(labels[i].tip.x) / scale.x,
                         (windowHeight - static_cast<float>(labels[i].tip.y)) / scale.y);
        const ImVec2 size = ImGui::CalcTextSize(labels[i].text.c_str());
        float dx = tip.x - point.x, dy = tip.y - point.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        ImVec2 at;
        if (length < static_cast<float>(kClearRadius) / scale.x) {
            at = ImVec2(point.x + static_cast<float>(kClearRadius) / scale.x + kLabelGap,
                        point.y - static_cast<float>(kClearRadius) / scale.y - size.y);
        } else {
            dx /= length;
            dy /= length;
            // The box's centre past the tip by its half extent along the arrow, and the gap.
            const float reach =
                0.5f * (std::fabs(dx) * size.x + std::fabs(dy) * size.y) + kLabelGap;
            at = ImVec2(tip.x + dx * reach - 0.5f * size.x, tip.y + dy * reach - 0.5f * size.y);
        }
        const ImVec4 c = LegendColour(arrows[i]);
        list->AddText(ImVec2(at.x + 1.0f, at.y + 1.0f), kLabelShadow, labels[i].text.c_str());
        list->AddText(at, ImGui::GetColorU32(ImVec4(c.x, c.y, c.z, std::max(c.w, 0.6f))),
                      labels[i].text.c_str());
    }
}
