// The split view: the picture cut by a vertical divider, the shading model in use (the
// left model) to its left and a second one (the right model) to its right, so that a
// student sees both at once instead of switching back and forth. Off at start; while it is
// off nothing of the frame changes.
//
// Each side is the scene drawn whole with its model's programs, through a scissor rectangle
// that keeps that side's columns: a side's pixels are exactly those of its model's full
// picture. The divider is a rectangle a few pixels wide drawn over the cut.
//
// Columns count from the left edge of the framebuffer, from 0; a span is [first, first+width).
#pragma once

// A run of whole columns.
struct ColumnSpan {
    int first = 0;
    int width = 0;  // 0: the span is empty and nothing is drawn in it
    bool operator==(const ColumnSpan& o) const { return first == o.first && width == o.width; }
};

// Where a frame `width` columns wide is cut at `divider` (0 to 1, of the width).
struct SplitLayout {
    int cut = 0;       // the first column of the right side: round(divider * width)
    ColumnSpan left;   // [0, cut)
    ColumnSpan right;  // [cut, width)
    ColumnSpan bar;    // the divider's columns, around the cut; empty at either edge
};

// The divider's width in pixels, and the steps of the keys that move it: to the next
// twentieth of the width, computed as a whole number of twentieths over 20 so that a link
// shows 0.6, not 0.6000000000000001.
constexpr int splitBarWidth = 2;
constexpr int splitDividerSteps = 20;
constexpr double splitDividerStep = 1.0 / splitDividerSteps;

// The layout of a frame `width` columns wide (at least 1) cut at `divider`, which is clamped
// into [0, 1]. At 0 the right model has the whole frame, at 1 the left model; there the bar
// is empty, so that the frame is exactly the full picture of that model.
SplitLayout LayOutSplit(int width, double divider);

// Dragging the divider: whether column x is near enough to the cut to take hold of it (within
// splitGrabColumns), and the divider that puts the cut at column x of a frame `width` wide.
constexpr int splitGrabColumns = 6;
bool NearSplitDivider(int x, int width, double divider);
double SplitDividerAtColumn(int x, int width);

// The model that draws column `x` of the frame in use: the right model right of the cut
// while the split is on, else shadingModel.
int ShadingModelAtColumn(int x);

// Draws the frame's two sides and the divider, the frame already cleared. `drawPicture`
// draws the whole scene with the programs in use; each side's model is put in use before it
// and the left model again after. Leaves the scissor test off.
void DrawSplitPicture(void (*drawPicture)());
