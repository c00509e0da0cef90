// The probe's part of the desktop's parameter panel, and the clicks on the picture that place
// the probe (Probe.h), drawn with Dear ImGui in the panel's frame: a section of the panel, and
// a window of its own for what the probe read, which needs more room than the panel's column.
#pragma once

#include <imgui.h>  // ImVec2: the panel's box

// The "Probe" section of the panel's window: on or off, and a button that removes it.
void DrawProbeSection();

// While the probe is on, a left click on the picture (not on a window of the panel) moves it
// there and a right click removes it. In the panel's frame before the scene is drawn, so that
// the frame probes the point clicked.
void PlaceProbeByClick();

// The "Probe" window while the probe is on: everything the probe read in the frame just drawn,
// and over the picture a small ring at its pixel and the arrows' names at their tips, the
// window folded or not. It keeps clear of the point and of the panel, whose window spans
// panelMin to panelMax (points from the top left). After UpdateProbe, so that the numbers are
// the frame's own.
void DrawProbeWindow(const ImVec2& panelMin, const ImVec2& panelMax);
