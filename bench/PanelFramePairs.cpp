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
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/DemoGlobals.h"
#include "app/DesktopPanel.h"
#include "app/PhongDemo.h"
#include "bench/BenchNames.h"
#include "bench/BenchScene.h"
#include "support/HiddenGlContext.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

template <class Draw>
double TimeNs(Draw draw) {
    const Clock::time_point start = Clock::now();
    draw();
    glFinish();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Pairs of (frame alone, frame and panel) with the panel shown or not; prints the figures.
void MeasurePairs(DesktopPanel& panel, bool shown, int pairs) {
    panelShown = shown;
    auto withPanel = [&panel] {
        panel.BuildFrame();
        RenderFrame();
        panel.DrawFrame();
    };
    for (int i = 0; i < 10; ++i) {  // warm up: the first shown frame builds the fonts
        TimeNs(RenderFrame);
        TimeNs(withPanel);
    }
    std::vector<double> alone, paneled, ratio;
    for (int i = 0; i < pairs; ++i) {
        double a = 0.0;
        double p = 0.0;
        if (i % 2 == 0) {
            a = TimeNs(RenderFrame);
            p = TimeNs(withPanel);
        } else {
            p = TimeNs(withPanel);
            a = TimeNs(RenderFrame);
        }
        alone.push_back(a);
        paneled.push_back(p);
        ratio.push_back(p / a);
    }
    const std::string item = shown ? "Shown" : "Hidden";
    std::printf("%s\t%.1f\n", BenchNames::Figure("PanelFrame", item, "RenderFrame+panel").c_str(),
                Median(paneled));
    std::printf("%s\t%.1f\n", BenchNames::Floor("PanelFrame", item, "RenderFrame alone").c_str(),
                Median(alone));
    std::printf("%s\t%.3f\n",
                BenchNames::Figure("PanelFramePairRatio", item, "panel/alone").c_str(),
                Median(ratio));
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 400;
    if (pairs <= 0 || !BenchScene::Acquire()) {
        return 1;
    }
    DesktopPanel panel(HiddenGlContext::Window());
    MeasurePairs(panel, false, pairs);
    MeasurePairs(panel, true, pairs);
    panelShown = false;
    return 0;
}
