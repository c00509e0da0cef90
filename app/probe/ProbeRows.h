// The probe's reading as the rows that every place showing it shows: the desktop's Probe
// window, the page's probe section and the lesson's table are all made from this one list,
// so that a student reads the same lines, in the same words and to the same digits, wherever
// the probe is.
//
// A row has a label and a value for each column. There is a column for each model evaluated:
// one, or in the split view two, the left side's model first, both at the same point of the
// scene. A row of the point itself (the pixel, the surface, the material) has one value that
// spans the columns. A light's intermediates are folded under its line; the desktop folds
// them, the page and the lesson indent them.
#pragma once

#include <string>
#include <vector>

#include "app/probe/Probe.h"

struct ProbeRow {
    enum class Kind {
        Line,     // a label and its values
        Heading,  // a heading; its values, if any, say how each column's part is to be read
        Legend,   // where the platform shows the legend of the probe's arrows
    };
    Kind kind = Kind::Line;
    std::string label;
    std::vector<std::string> values;  // one for each column, or one across them (shared)
    bool shared = false;
    bool opens = false;   // the line that the folded lines after it belong to
    bool folded = false;  // shown under the last line that opens
};

struct ProbeRows {
    std::vector<std::string> columns;  // the label of each column's shading model
    std::vector<ProbeRow> rows;
};

// The rows of a reading that has been taken (ProbeReading::taken).
ProbeRows RowsOfProbeReading(const ProbeReading& reading);

// Which channels of `colour` a clamp to [0, 1] changes, and by how much: "none", or e.g.
// "red by 0.215, green by 0.102" (a channel below 0 is raised, "blue by -0.010").
std::string ClampedChannels(const Vector3& colour);
