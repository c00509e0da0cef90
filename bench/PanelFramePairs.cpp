// What the desktop's parameter panel costs a frame: the scene's frame alone, paired with the
// same frame with the panel's BuildFrame and DrawFrame around it while the panel is hidden (the
// start, and whenever Tab has hidden it), in one context, each pair timed one right after the other
// in alternating order so that whatever else the machine does weighs on both. Then the same with
// the panel shown, for scale. Both end with glFinish, so that the software renderer has
// really drawn. Prints, one "NAME<tab>VALUE" per line, the median of each in nanoseconds and
// the median of the pairs' ratios (panel / alone): 1.000 means no measurable cost.
//
//   PanelFramePairs [PAIRS]    400 pairs by default; run in the directory of the GLSL files
//                              and textures (build/run), e.g. from build/run:
//                              ../bin/PanelFramePairs 400
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/scene/DemoGlobals.h"
#include "desktop/DesktopPanel.h"
#include "app/PhongDemo.h"
#include "bench/BenchNames.h"
#include "bench/BenchScene.h"
#include "bench/PairedTiming.h"
#include "support/HiddenGlContext.h"

namespace {

constexpr int warmUpPairs = 10;  // the first shown frame builds the fonts

// Pairs of (frame alone, frame and panel) with the panel shown or not; prints the figures.
void MeasurePanelPairs(DesktopPanel& panel, bool shown, int pairs) {
    panelShown = shown;
    const PairedMedians m = MeasurePairs(
        RenderFrame,
        [&panel] {
            panel.BuildFrame();
            RenderFrame();
            panel.DrawFrame();
        },
        pairs, warmUpPairs);
    const std::string item = shown ? "Shown" : "Hidden";
    std::printf("%s\t%.1f\n", BenchNames::Figure("PanelFrame", item, "RenderFrame+panel").c_str(),
                m.second);
    std::printf("%s\t%.1f\n", BenchNames::Floor("PanelFrame", item, "RenderFrame alone").c_str(),
                m.first);
    std::printf("%s\t%.3f\n",
                BenchNames::Figure("PanelFramePairRatio", item, "panel/alone").c_str(), m.ratio);
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 400;
    if (pairs <= 0 || !BenchScene::Acquire()) {
        return 1;
    }
    DesktopPanel panel(HiddenGlContext::Window());
    MeasurePanelPairs(panel, false, pairs);
    MeasurePanelPairs(panel, true, pairs);
    panelShown = false;
    return 0;
}
