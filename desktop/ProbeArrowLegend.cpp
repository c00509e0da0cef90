// The probe arrows' legend, drawn with Dear ImGui.
#include "desktop/ProbeArrowLegend.h"

#include <imgui.h>

#include "app/probe/ProbeArrows.h"
#include "app/scene/SceneSetup.h"

void DrawProbeArrowLegend(const ProbeReading& r) {
    ImGui::TextColored(ImVec4(0.6f, 0.8f, 1.0f, 1.0f), "Arrows at the point");
    for (const ProbeArrow& arrow :
         ArrowsAtPoint(r.normal, r.equation, sceneLights, numSceneLights)) {
        const ImVec4 colour(static_cast<float>(arrow.colour.x), static_cast<float>(arrow.colour.y),
                            static_cast<float>(arrow.colour.z), 1.0f);
        ImGui::TextColored(colour, "  %s", ArrowName(arrow).c_str());
        ImGui::SameLine(150.0f);
        ImGui::TextUnformatted(ArrowLegend(arrow).c_str());
    }
}
