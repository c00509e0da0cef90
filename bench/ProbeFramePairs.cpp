// What the probe costs a frame. Off (the start, and whenever P has switched it off) the frame
// loop's UpdateProbe returns at once: the scene's frame alone is paired with the same frame
// followed by UpdateProbe with the probe off, each pair timed one right after the other in
// alternating order so that whatever else the machine does weighs on both; nothing is read
// back (the benchmark checks that no reading was taken). Then the same with the probe on, at
// a pixel of the left sphere: its read-back of the pixel and its pass, with the equation's
// evaluation. Every frame ends with glFinish, so that the software renderer has really drawn.
// Prints, one "NAME<tab>VALUE" per line, the median of each in nanoseconds and the median of
// the pairs' ratios (with probe / alone): 1.000 means no measurable cost.
//
//   ProbeFramePairs [PAIRS]    400 pairs by default; run in the directory of the GLSL files
//                              and textures (build/run), e.g. from build/run:
//                              ../bin/ProbeFramePairs 400
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/DemoGlobals.h"
#include "app/PhongDemo.h"
#include "app/Probe.h"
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

// Pairs of (frame alone, frame and UpdateProbe); prints the figures. False when the probe off
// read anything back.
bool MeasurePairs(bool on, int pairs) {
    if (on) {
        PlaceProbe(windowWidth / 4, windowHeight / 2);  // the left sphere in the start view
    } else {
        RemoveProbe();
    }
    auto withProbe = [] {
        RenderFrame();
        UpdateProbe();
    };
    for (int i = 0; i < 10; ++i) {  // warm up: the first probed frame builds the pass
        TimeNs(RenderFrame);
        TimeNs(withProbe);
    }
    std::vector<double> alone, probed, ratio;
    for (int i = 0; i < pairs; ++i) {
        double a = 0.0;
        double p = 0.0;
        if (i % 2 == 0) {
            a = TimeNs(RenderFrame);
            p = TimeNs(withProbe);
        } else {
            p = TimeNs(withProbe);
            a = TimeNs(RenderFrame);
        }
        alone.push_back(a);
        probed.push_back(p);
        ratio.push_back(p / a);
    }
    const std::string item = on ? "On" : "Off";
    std::printf("%s\t%.1f\n", BenchNames::Figure("ProbeFrame", item, "RenderFrame+probe").c_str(),
                Median(probed));
    std::printf("%s\t%.1f\n", BenchNames::Floor("ProbeFrame", item, "RenderFrame alone").c_str(),
                Median(alone));
    std::printf("%s\t%.3f\n",
                BenchNames::Figure("ProbeFramePairRatio", item, "probe/alone").c_str(),
                Median(ratio));
    std::printf("%s\t%.1f\n", BenchNames::Figure("ProbeFrameCost", item, "probe-alone").c_str(),
                Median(probed) - Median(alone));
    return on || !CurrentProbeReading().taken;
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 400;
    if (pairs <= 0 || !BenchScene::Acquire()) {
        return 1;
    }
    if (!MeasurePairs(false, pairs)) {
        std::fprintf(stderr, "ProbeFramePairs: the probe read back while off\n");
        return 1;
    }
    MeasurePairs(true, pairs);
    RemoveProbe();
    return 0;
}
