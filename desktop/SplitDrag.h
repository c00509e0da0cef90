// The split view's divider dragged with the mouse on the desktop, in the frame of the
// parameter panel (Dear ImGui): while the panel is shown and the split is on, a left press on
// the picture near the divider takes hold of it (splitDividerHeld), and it follows the mouse
// until the release.
#pragma once

// Called once per panel frame, before the probe's window takes its clicks.
void DragSplitDivider();
