// One frame of the scene at 800 x 600 beside a frame that only clears, measured in pairs in
// one context: each pair times one of each right after the other, in alternating order, so
// that whatever else the machine does at that moment weighs on both. RenderFrame is what the
// frame loop does before the swap (clock, clear, light markers, scene, error report); both end
// with glFinish, so that the software renderer has really drawn. At mesh resolution 4 (the
// start) and 80 (the largest the keys reach), or at the resolutions given. Prints, for
// scripts/bench.sh, the median of each and the median of the pairs' ratios, one
// "NAME<tab>VALUE" per line, with the primitives a frame draws at that resolution (counted by
// OpenGL, GL_PRIMITIVES_GENERATED, over one frame); and the framebuffer's size and the pairs
// drawn before the timed ones, which the page states with the figures.
//
//   FramePairs [PAIRS [RESOLUTION...]]    200 pairs per resolution by default
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/scene/DemoGlobals.h"
#include "app/PhongDemo.h"
#include "bench/BenchNames.h"
#include "bench/BenchScene.h"
#include "bench/PairedTiming.h"

namespace {

constexpr int warmUpPairs = 10;  // the first draw rebuilds the meshes; then the caches fill

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 200;
    if (pairs <= 0 || !BenchScene::Acquire()) {
        return 1;
    }
    std::printf("Frame/framebuffer/width\t%d\nFrame/framebuffer/height\t%d\n", windowWidth,
                windowHeight);
    std::printf("Frame/warm-up/pairs\t%d\n", warmUpPairs);
    std::vector<int> resolutions;
    for (int i = 2; i < argc; ++i) {
        resolutions.push_back(std::atoi(argv[i]));
    }
    if (resolutions.empty()) {
        resolutions = {startMeshResolution, 80};
    }
    for (int n : resolutions) {
        BenchScene::SetMeshResolution(n);
        const PairedMedians m =
            MeasurePairs(BenchScene::ClearOnly, RenderFrame, pairs, warmUpPairs);
        const std::string item = "Resolution-" + std::to_string(n);
        std::printf("%s\t%.1f\n", BenchNames::Figure("Frame", item, "RenderFrame").c_str(),
                    m.second);
        std::printf("%s\t%.1f\n", BenchNames::Floor("Frame", item, "clear only").c_str(), m.first);
        std::printf("%s\t%.3f\n", BenchNames::Figure("FramePairRatio", item, "RenderFrame").c_str(),
                    m.ratio);
        std::printf("%s\t%u\n", BenchNames::Figure("FramePrimitives", item, "RenderFrame").c_str(),
                    BenchScene::PrimitivesOfAFrame());
    }
    return 0;
}
