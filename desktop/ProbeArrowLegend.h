// The legend of the probe's arrows in the desktop's probe window, and their labels over the
// picture.
#pragma once

#include "app/probe/Probe.h"

// One line per arrow drawn at the reading's point: its name in its colour, what it shows, and
// for a faint arrow why its light adds nothing there.
void DrawProbeArrowLegend(const ProbeReading& reading);
// Each arrow's name beside its tip, over the picture, with the library's foreground list.
void DrawProbeArrowLabels(const ProbeReading& reading);
