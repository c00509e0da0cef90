// The split view's layout, computed without OpenGL, and its drawing.
#include "app/scene/SplitView.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app/scene/DemoGlobals.h"
#include "app/scene/GlErrorReport.h"
#include "app/scene/ShaderPrograms.h"

namespace {

// The divider's colour: a light grey that stands out from the dark floor and the bright wall;
// white while it is held.
const GLfloat kBarColour[4] = {0.85f, 0.85f, 0.85f, 1.0f};
const GLfloat kHeldBarColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

void Scissor(const ColumnSpan& span) {
    glScissor(span.first, 0, span.width, windowHeight);
}

}  // namespace

SplitLayout LayOutSplit(int width, double divider) {
    const double fraction = std::isnan(divider) ? 0.0 : std::clamp(divider, 0.0, 1.0);
    SplitLayout layout;
    layout.cut = static_cast<int>(std::lround(fraction * width));
    layout.left = {0, layout.cut};
    layout.right = {layout.cut, width - layout.cut};
    if (layout.cut > 0 && layout.cut < width) {
        // Half the bar on each side of the cut, kept inside the frame.
        const int first = std::max(0, layout.cut - splitBarWidth / 2);
        const int end = std::min(width, first + splitBarWidth);
        layout.bar = {first, end - first};
    }
    return layout;
}

bool NearSplitDivider(int x, int width, double divider) {
    return std::abs(x - LayOutSplit(width, divider).cut) <= splitGrabColumns;
}

double SplitDividerAtColumn(int x, int width) {
    return std::clamp(static_cast<double>(x) / width, 0.0, 1.0);
}

int ShadingModelAtColumn(int x) {
    if (!splitOn) {
        return shadingModel;
    }
    return x < LayOutSplit(windowWidth, splitDivider).cut ? shadingModel : splitRightModel;
}

void DrawSplitPicture(void (*drawPicture)()) {
    const SplitLayout layout = LayOutSplit(windowWidth, splitDivider);
    const int leftModel = shadingModel;
    glEnable(GL_SCISSOR_TEST);
    if (layout.left.width > 0) {
        Scissor(layout.left);
        drawPicture();
    }
    // The right model's programs were built when it was chosen (the table's kSplitView).
    if (layout.right.width > 0 && SelectShadingModel(splitRightModel)) {
        glUseProgram(proceduralProgram);
        glUniform1f(currentTimeLocation, static_cast<float>(animationClock));
        Scissor(layout.right);
        drawPicture();
        SelectShadingModel(leftModel);
    }
    if (layout.bar.width > 0) {
        Scissor(layout.bar);
        glClearBufferfv(GL_COLOR, 0, splitDividerHeld ? kHeldBarColour : kBarColour);
    }
    glDisable(GL_SCISSOR_TEST);
    ReportGlErrors();
}
