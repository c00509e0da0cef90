// The probe's figure, drawn with Dear ImGui.
#include "desktop/ProbeFigurePanel.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

#include "app/probe/Probe.h"
#include "app/probe/ProbeArrows.h"
#include "app/probe/ProbeFigure.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/SceneRecords.h"
#include "common/MathConstants.h"

namespace {

// The three parts side by side, in points.
const float kDiagramSize = 170.0f;  // the vectors' square
const float kCurveWidth = 140.0f;
const float kGap = 10.0f;
const float kArrowLength = 0.42f * kDiagramSize;
const float kArrowHead = 7.0f;
const float kThetaArc = 0.30f * kArrowLength;
const float kAlphaArc = 0.52f * kArrowLength;
const float kMarkRadius = 4.0f;
const float kLetterShift = 6.0f;   // an arrow's letter, across it
const float kWindowMargin = 2.0f;  // between the window and the window's bottom left corner

const ImU32 kFrameColour = IM_COL32(90, 90, 100, 255);
const ImU32 kSurfaceColour = IM_COL32(150, 150, 150, 255);
const ImU32 kCurveColour = IM_COL32(230, 230, 230, 255);
const ImU32 kTextColour = IM_COL32(230, 230, 230, 255);
const ImU32 kMarkColour = IM_COL32(255, 64, 255, 255);  // the probe's ring's magenta

FigureWindowPlace lastPlace;
bool unfoldNext = false;  // UnfoldProbeFigureWindow was called
// The window's bottom left corner: across from the left, and up from the window's bottom,
// so that it stays as far from the bottom when the demo's window is resized.
float cornerAcross = kWindowMargin, cornerUp = kWindowMargin;

ImU32 Colour(const Vector3& c) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z), 1.0f));
}

// The arrows' colours (ProbeArrows.h), so that the figure names its vectors as the picture does.
struct FigureColours {
    ImU32 n, v, l, reflection;
};
FigureColours ColoursOf(int k) {
    return {Colour(kNormalArrowColour), Colour(kViewArrowColour), Colour(LightArrowColour(k)),
            Colour(ReflectionArrowColour(k))};
}

// Figure coordinates (y up) to the screen's (y down), around `origin`.
ImVec2 OnScreen(const ImVec2& origin, const FigurePoint& p, float scale) {
    return ImVec2(origin.x + static_cast<float>(p.x) * scale,
                  origin.y - static_cast<float>(p.y) * scale);
}

// `side`: the letter's shift across the arrow, counter-clockwise for +1, so that the letters of
// two arrows that almost meet (R and V at a glint) stand apart.
void Arrow(ImDrawList* draw, const ImVec2& origin, const FigurePoint& p, ImU32 colour,
           const char* name, float side = 0.0f) {
    const ImVec2 tip = OnScreen(origin, p, kArrowLength);
    const float dx = tip.x - origin.x, dy = tip.y - origin.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    draw->AddLine(origin, tip, colour, 2.0f);
    if (length > kArrowHead) {
        const float ux = dx / length, uy = dy / length;
        const ImVec2 back(tip.x - ux * kArrowHead, tip.y - uy * kArrowHead);
        draw->AddTriangleFilled(
            tip, ImVec2(back.x - uy * kArrowHead * 0.5f, back.y + ux * kArrowHead * 0.5f),
            ImVec2(back.x + uy * kArrowHead * 0.5f, back.y - ux * kArrowHead * 0.5f), colour);
    }
    // On the screen, whose y runs down, counter-clockwise across (dx, dy) is (dy, -dx).
    const float ux = length > 0.0f ? dx / length : 0.0f, uy = length > 0.0f ? dy / length : 0.0f;
    const float across = side * kLetterShift;
    draw->AddText(
        ImVec2(tip.x + 9.0f * ux + across * uy - 4.0f, tip.y + 9.0f * uy - across * ux - 7.0f),
        colour, name);
}

// An arc the shorter way between two directions; its angle is written under the surface, in
// the arc's colour, where no vector is drawn over it however small the angle.
void Arc(ImDrawList* draw, const ImVec2& origin, const FigureArc& arc, float radius, ImU32 colour) {
    double sweep = arc.to - arc.from;
    while (sweep > kPi)
        sweep -= kTwoPi;
    while (sweep < -kPi)
        sweep += kTwoPi;
    // The screen's y runs down, so its angles turn the other way.
    const float from = static_cast<float>(-arc.from), to = static_cast<float>(-(arc.from + sweep));
    draw->PathArcTo(origin, radius, std::fmin(from, to), std::fmax(from, to), 24);
    draw->PathStroke(colour, false, 1.5f);
}

void AngleValue(ImDrawList* draw, const ImVec2& at, const char* name, const FigureArc& arc,
                ImU32 colour) {
    char text[32];
    std::snprintf(text, sizeof text, "%s %.1f\xC2\xB0", name, arc.value * 180.0 / kPi);
    draw->AddText(at, colour, text);
}

void Diagram(ImDrawList* draw, const ImVec2& corner, const ProbeFigure& f, const FigureColours& c) {
    draw->AddRect(corner, ImVec2(corner.x + kDiagramSize, corner.y + kDiagramSize), kFrameColour);
    const ImVec2 origin(corner.x + 0.5f * kDiagramSize, corner.y + 0.66f * kDiagramSize);
    draw->AddLine(ImVec2(corner.x + 8.0f, origin.y),
                  ImVec2(corner.x + kDiagramSize - 8.0f, origin.y), kSurfaceColour, 1.0f);
    Arc(draw, origin, f.theta, kThetaArc, c.l);
    const float line = ImGui::GetTextLineHeight();
    const ImVec2 values(corner.x + 6.0f, corner.y + kDiagramSize - 2.0f * line - 4.0f);
    AngleValue(draw, values, "theta", f.theta, c.l);
    if (f.lit) {
        Arc(draw, origin, f.alpha, kAlphaArc, c.reflection);
        AngleValue(draw, ImVec2(values.x, values.y + line), "alpha", f.alpha, c.reflection);
    }
    Arrow(draw, origin, f.n, c.n, "N");
    Arrow(draw, origin, f.l, c.l, "L");
    // V's letter on its side of R or H, theirs on the other.
    const float side = f.reflection.x * f.v.y - f.reflection.y * f.v.x < 0.0 ? -1.0f : 1.0f;
    Arrow(draw, origin, f.v, c.v, "V", f.lit ? side : 0.0f);
    if (f.lit) {
        Arrow(draw, origin, f.reflection, c.reflection, f.halfway ? "H" : "R", -side);
    }
}

// A curve of factor against angle, 0 to 180 degrees, with the point's mark and its value.
void Curve(ImDrawList* draw, const ImVec2& corner, const std::vector<FigureSample>& curve,
           double markAngle, double markFactor, const char* title) {
    const float top = corner.y + 16.0f, bottom = corner.y + kDiagramSize - 16.0f;
    const float left = corner.x + 4.0f, right = corner.x + kCurveWidth - 4.0f;
    const auto at = [&](double angle, double factor) {
        return ImVec2(left + static_cast<float>(angle / kPi) * (right - left),
                      bottom - static_cast<float>(factor) * (bottom - top));
    };
    draw->AddText(ImVec2(corner.x, corner.y), kTextColour, title);
    draw->AddRect(ImVec2(left, top), ImVec2(right, bottom), kFrameColour);
    draw->AddLine(at(kHalfPi, 0.0), at(kHalfPi, 1.0), kFrameColour);  // 90 degrees
    for (size_t i = 1; i < curve.size(); ++i) {
        draw->AddLine(at(curve[i - 1].angle, curve[i - 1].factor),
                      at(curve[i].angle, curve[i].factor), kCurveColour, 1.5f);
    }
    const ImVec2 mark = at(markAngle, markFactor);
    draw->AddCircleFilled(mark, kMarkRadius, kMarkColour);
    char text[48];
    std::snprintf(text, sizeof text, "%.3f at %.1f\xC2\xB0", markFactor, markAngle * 180.0 / kPi);
    draw->AddText(ImVec2(left + 2.0f, bottom + 2.0f), kMarkColour, text);
}

// The choice of light: one button for each light that is on.
void LightChoice(const ProbeReading& r, const ProbeFigure& f) {
    ImGui::TextDisabled("Light");
    for (int k = 0; k < numSceneLights; ++k) {
        if (!r.equation.lights[k].enabled) {
            continue;
        }
        char name[16];
        std::snprintf(name, sizeof name, "%d", k + 1);
        ImGui::SameLine();
        if (ImGui::RadioButton(name, f.light == k)) {
            probeFigureLight = k;
        }
    }
}

}  // namespace

void DrawProbeFigureWindow() {
    lastPlace = FigureWindowPlace();
    if (!probeOn) {
        return;
    }
    const ProbeFigure f = CurrentProbeFigure();
    if (!f.drawn) {
        return;
    }
    const ProbeReading& r = CurrentProbeReading();
    // At the window's bottom left, folded to its title at first: with the panel and the
    // probe's window beside it, the figure open would cover more than half the picture at the
    // window's first size. A click on its title opens it. Its place is its bottom left corner,
    // given every frame, so that it grows upwards from the bottom as it opens; only a drag with
    // the mouse held moves it, and it keeps the place and the fold for the run.
    const ImGuiIO& io = ImGui::GetIO();
    const bool studentMayMoveIt = ImGui::IsMouseDown(0);
    if (!studentMayMoveIt) {
        ImGui::SetNextWindowPos(ImVec2(cornerAcross, io.DisplaySize.y - cornerUp), ImGuiCond_Always,
                                ImVec2(0.0f, 1.0f));
    }
    ImGui::SetNextWindowCollapsed(!unfoldNext, unfoldNext ? ImGuiCond_Always : ImGuiCond_FirstUseEver);
    unfoldNext = false;
    ImGui::SetNextWindowBgAlpha(1.0f);  // its thin lines unread over the picture's colours
    if (ImGui::Begin("Figure", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        LightChoice(r, f);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const ImVec2 corner = ImGui::GetCursorScreenPos();
        Diagram(draw, corner, f, ColoursOf(f.light));
        char title[48];
        std::snprintf(title, sizeof title, "max(cos alpha, 0)^%g", f.shininess);
        Curve(draw, ImVec2(corner.x + kDiagramSize + kGap, corner.y), f.highlightCurve,
              f.alpha.value, f.highlight, title);
        Curve(draw, ImVec2(corner.x + kDiagramSize + kCurveWidth + 2.0f * kGap, corner.y),
              f.diffuseCurve, f.theta.value, f.diffuse, "max(cos theta, 0)");
        ImGui::Dummy(ImVec2(kDiagramSize + 2.0f * (kCurveWidth + kGap), kDiagramSize));
        if (f.lit) {
            ImGui::Text("V leaves the plane of N and L by %.3f%s", f.vOutOfPlane,
                        f.halfway ? "; H by " : "");
            if (f.halfway) {
                ImGui::SameLine(0.0f, 0.0f);
                ImGui::Text("%.3f", f.reflectionOutOfPlane);
            }
        } else {
            ImGui::TextUnformatted("L is below the surface: no diffuse term, no highlight.");
        }
        const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        lastPlace = {pos.x, pos.y, size.x, size.y};
    }
    if (studentMayMoveIt) {
        cornerAcross = ImGui::GetWindowPos().x;
        cornerUp = io.DisplaySize.y - (ImGui::GetWindowPos().y + ImGui::GetWindowSize().y);
    }
    ImGui::End();
}

void UnfoldProbeFigureWindow() {
    unfoldNext = true;
}

FigureWindowPlace LastProbeFigureWindowPlace() {
    return lastPlace;
}
