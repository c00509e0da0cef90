// The probe's part of the desktop's parameter panel, and the clicks on the picture that place
// the probe (Probe.h), drawn with Dear ImGui in the panel's frame: a section of the panel, and
// a window of its own for what the probe read, which needs more room than the panel's column.
#pragma once

// The "Probe" section of the panel's window: on or off, and a button that removes it.
void DrawProbeSection();

// While the probe is on, a left click on the picture (not on a window of the panel) moves it
// there and a right click removes it. In the panel's frame before the scene is drawn, so that
// the frame probes the point clicked.
void PlaceProbeByClick();

// The "Probe" window while the probe is on: everything the probe read in the frame just drawn,
// and a small ring over the picture at its pixel. After UpdateProbe, so that the numbers are
// the frame's own.
void DrawProbeWindow();
