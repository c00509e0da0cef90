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
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/scene/DemoGlobals.h"
#include "app/PhongDemo.h"
#include "app/probe/Probe.h"
#include "bench/BenchNames.h"
#include "bench/BenchScene.h"
#include "bench/PairedTiming.h"

namespace {

constexpr int warmUpPairs = 10;  // the first probed frame builds the pass

// Pairs of (frame alone, frame and UpdateProbe); prints the figures. False when the probe off
// read anything back.
bool MeasureProbePairs(bool on, int pairs) {
    if (on) {
        PlaceProbe(windowWidth / 4, windowHeight / 2);  // the left sphere in the start view
    } else {
        RemoveProbe();
    }
    const PairedMedians m = MeasurePairs(
        RenderFrame,
        [] {
            RenderFrame();
            UpdateProbe();
        },
        pairs, warmUpPairs);
    const std::string item = on ? "On" : "Off";
    std::printf("%s\t%.1f\n", BenchNames::Figure("ProbeFrame", item, "RenderFrame+probe").c_str(),
                m.second);
    std::printf("%s\t%.1f\n", BenchNames::Floor("ProbeFrame", item, "RenderFrame alone").c_str(),
                m.first);
    std::printf("%s\t%.3f\n",
                BenchNames::Figure("ProbeFramePairRatio", item, "probe/alone").c_str(), m.ratio);
    std::printf("%s\t%.1f\n", BenchNames::Figure("ProbeFrameCost", item, "probe-alone").c_str(),
                m.second - m.first);
    return on || !CurrentProbeReading().taken;
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 400;
    if (pairs <= 0 || !BenchScene::Acquire()) {
        return 1;
    }
    if (!MeasureProbePairs(false, pairs)) {
        std::fprintf(stderr, "ProbeFramePairs: the probe read back while off\n");
        return 1;
    }
    MeasureProbePairs(true, pairs);
    RemoveProbe();
    return 0;
}
