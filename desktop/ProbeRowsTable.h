// The probe's rows (app/probe/ProbeRows.h) as the desktop's Probe window shows them.
#pragma once

#include "app/probe/Probe.h"

// The rows of a taken reading: a table of a label column and a column for each model, a
// light's intermediates folded under its line, the legend of the arrows where the rows put it.
void DrawProbeRowsTable(const ProbeReading& reading);
