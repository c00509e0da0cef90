// The probe's rows drawn with Dear ImGui.
#include "desktop/ProbeRowsTable.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "app/probe/ProbeRows.h"
#include "desktop/ProbeArrowLegend.h"

namespace {

const ImVec4 kHeadingColour(0.6f, 0.8f, 1.0f, 1.0f);
// The labels' column is as wide in every part, so that the values of the parts line up.
const float kLabelWidth = 180.0f;
// A value shared by the columns is written in the first and runs on over the others, which
// it leaves empty: the cells are not clipped, and the columns are as wide as the values of
// the models alone.
const ImGuiTableFlags kTableFlags =
    ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoSavedSettings | ImGuiTableFlags_NoClip;

// The values of a row from its second cell on; one shared value is written once, in the
// first column, and the columns after it left empty: the table has no spanning cells.
void Values(const ProbeRow& row) {
    for (const std::string& value : row.values) {
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(value.c_str());
    }
}

// The value columns' width, the same for each: the widest of the models' own values, and wide
// enough together for the widest shared value, which runs across them.
float ValueWidth(const ProbeRows& rows) {
    float own = 0.0f, shared = 0.0f;
    for (const ProbeRow& row : rows.rows) {
        for (const std::string& value : row.values) {
            float& widest = row.shared ? shared : own;
            widest = std::max(widest, ImGui::CalcTextSize(value.c_str()).x);
        }
    }
    return std::max(own, shared / static_cast<float>(rows.columns.size()));
}

bool BeginRows(int part, const ProbeRows& rows) {
    const std::string id = "rows" + std::to_string(part);
    if (!ImGui::BeginTable(id.c_str(), 1 + static_cast<int>(rows.columns.size()), kTableFlags)) {
        return false;
    }
    ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed, kLabelWidth);
    for (size_t i = 0; i < rows.columns.size(); ++i) {
        ImGui::TableSetupColumn(rows.columns[i].c_str(), ImGuiTableColumnFlags_WidthFixed,
                                ValueWidth(rows));
    }
    return true;
}

}  // namespace

void DrawProbeRowsTable(const ProbeReading& reading) {
    const ProbeRows rows = RowsOfProbeReading(reading);
    int part = 0;  // the legend is drawn between two tables, which it is not a row of
    if (!BeginRows(part, rows)) {
        return;
    }
    bool foldedOpen = true;  // the last line that opens is open
    int lineId = 0;
    for (const ProbeRow& row : rows.rows) {
        if (row.kind == ProbeRow::Kind::Legend) {
            ImGui::EndTable();
            DrawProbeArrowLegend(reading);
            if (!BeginRows(++part, rows)) {
                return;
            }
            continue;
        }
        if (row.folded && !foldedOpen) {
            continue;
        }
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        if (row.kind == ProbeRow::Kind::Heading) {
            ImGui::TextColored(kHeadingColour, "%s", row.label.c_str());
        } else if (row.opens) {
            ImGui::PushID(++lineId);
            foldedOpen = ImGui::TreeNodeEx("##line", ImGuiTreeNodeFlags_SpanAvailWidth, "%s",
                                           row.label.c_str());
            if (foldedOpen) {
                ImGui::TreePop();  // the folded lines are indented by their own cells
            }
            ImGui::PopID();
        } else if (row.folded) {
            ImGui::Indent();
            ImGui::TextDisabled("%s", row.label.c_str());
            ImGui::Unindent();
        } else {
            ImGui::TextDisabled("%s", row.label.c_str());
        }
        Values(row);
    }
    ImGui::EndTable();
}
