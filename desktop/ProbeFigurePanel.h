// The probe's figure on the desktop (app/probe/ProbeFigure.h), drawn with Dear ImGui's draw
// lists in a window of its own beside the probe's: the vectors in the plane of N and L with
// the angles' arcs, and the curves of the highlight and the diffuse factor with the point's
// marks; above them, a choice of the light whose figure it is.
#pragma once

// The "Figure" window while the probe is on and has read an object; after UpdateProbe. It
// starts folded to its title bar, at the window's bottom left.
void DrawProbeFigureWindow();
// Opens the window at its next drawing, as a click on its title does.
void UnfoldProbeFigureWindow();

// Where the window was last drawn, in the window's points from the top left: for the tests
// that look at it.
struct FigureWindowPlace {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};
FigureWindowPlace LastProbeFigureWindowPlace();
