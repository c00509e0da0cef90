// The divider dragged with the mouse on the desktop.
#include "desktop/SplitDrag.h"

#include <imgui.h>

#include <cmath>

#include "app/scene/DemoGlobals.h"
#include "app/ParameterTable.h"
#include "app/scene/SplitView.h"

namespace {

// The cut's column less the mouse's at the press: the divider moves with the mouse, without
// first jumping to it.
int grabOffset = 0;

// The framebuffer column under the mouse; the window's points count from the top left.
int MouseColumn() {
    const ImGuiIO& io = ImGui::GetIO();
    return static_cast<int>(std::floor(io.MousePos.x * io.DisplayFramebufferScale.x));
}

}  // namespace

void DragSplitDivider() {
    const ImGuiIO& io = ImGui::GetIO();
    if (!splitOn || !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        splitDividerHeld = false;
        return;
    }
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        // A press on a window of the panel is the panel's.
        splitDividerHeld =
            !io.WantCaptureMouse && NearSplitDivider(MouseColumn(), windowWidth, splitDivider);
        grabOffset = LayOutSplit(windowWidth, splitDivider).cut - MouseColumn();
    }
    if (splitDividerHeld) {
        SetParameterMember(splitDivider,
                           SplitDividerAtColumn(MouseColumn() + grabOffset, windowWidth));
    }
}
