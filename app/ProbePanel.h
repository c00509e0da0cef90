// The probe's part of the desktop's parameter panel, and the clicks on the picture that place
// the probe (Probe.h), drawn with Dear ImGui in the panel's frame: a section of the panel, and
// a window of its own for what the probe read, which needs more room than the panel's column.
#pragma once

// The "Probe" section of the panel's window: on or off, and a button that removes it.
void DrawProbeSection();

// The "Probe" window while the probe is on: everything the probe read in the last frame. While
// the probe is on, a left click on the picture (not on a window of the panel) moves it there
// and a right click removes it; a small ring marks its pixel over the picture.
void DrawProbeWindow();
