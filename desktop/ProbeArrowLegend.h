// The legend of the probe's arrows in the desktop panel's Probe section.
#pragma once

#include "app/probe/Probe.h"

// One line per arrow drawn at the reading's point: its name in its colour, and what it shows.
void DrawProbeArrowLegend(const ProbeReading& reading);
