// The probe's section of the desktop's parameter panel, and the clicks on the picture that
// place the probe (Probe.h). Drawn with Dear ImGui inside the panel's window.
#pragma once

// The "Probe" section: everything the probe read in the last frame. While the probe is on,
// a left click on the picture (not on the panel) moves it there and a right click removes it;
// a small ring marks its pixel over the picture.
void DrawProbeSection();
