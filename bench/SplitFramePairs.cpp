// What the split view costs a frame: RenderFrame with the split off paired with RenderFrame
// with it on (X: the scene drawn once for each side, each through a scissor rectangle that
// keeps its side's columns, and the divider over the cut), in one context, each pair timed one
// right after the other in alternating order so that whatever else the machine does weighs on
// both. At mesh resolution 4 (the start) and 80 (the largest the keys reach), or at those
// given. The two sides have the models the split starts with: the model in use on the left,
// the right model on the right. Both end with glFinish, so that the software renderer has really
// drawn. Prints, one "NAME<tab>VALUE" per line, the median of each in nanoseconds and the median of
// the pairs' ratios (split / plain), with the primitives each draws: a split frame draws the scene
// once for each side, so it must draw more than a plain one, or the figures are not the split's.
//
//   SplitFramePairs [PAIRS [RESOLUTION...]]    200 pairs by default; run in the directory of
//                                              the GLSL files and textures (build/run)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ParameterTable.h"
#include "app/PhongDemo.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/ShadingModels.h"
#include "bench/BenchNames.h"
#include "bench/BenchScene.h"
#include "bench/PairedTiming.h"

namespace {

constexpr int warmUpPairs = 10;  // the first split frame puts the right model's programs in use

void PlainFrame() {
    splitOn = false;
    RenderFrame();
}

void SplitFrame() {
    splitOn = true;
    RenderFrame();
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 200;
    if (pairs <= 0 || !BenchScene::Acquire()) {
        return 1;
    }
    std::vector<int> resolutions;
    for (int i = 2; i < argc; ++i) {
        resolutions.push_back(std::atoi(argv[i]));
    }
    if (resolutions.empty()) {
        resolutions = {startMeshResolution, 80};
    }
    SetParameterMember(splitOn,
                       true);  // on, as X switches it: its effect builds the right model's programs
    // The models on the two sides, which the page names beside the figures.
    std::printf("SplitModels/left/label\t%s\nSplitModels/right/label\t%s\n",
                shadingModels[shadingModel].label, shadingModels[splitRightModel].label);
    for (int n : resolutions) {
        BenchScene::SetMeshResolution(n);
        const PairedMedians m = MeasurePairs(PlainFrame, SplitFrame, pairs, warmUpPairs);
        const std::string item = "Resolution-" + std::to_string(n);
        splitOn = true;
        const unsigned split = BenchScene::PrimitivesOfAFrame();
        splitOn = false;
        const unsigned plain = BenchScene::PrimitivesOfAFrame();
        if (split <= plain) {
            std::fprintf(stderr,
                         "SplitFramePairs: a split frame drew %u primitives, a plain one %u\n",
                         split, plain);
            return 1;
        }
        std::printf("%s\t%u\n", BenchNames::Figure("SplitPrimitives", item, "split").c_str(),
                    split);
        std::printf("%s\t%u\n", BenchNames::Floor("SplitPrimitives", item, "plain").c_str(), plain);
        std::printf("%s\t%.1f\n", BenchNames::Figure("SplitFrame", item, "split").c_str(),
                    m.second);
        std::printf("%s\t%.1f\n", BenchNames::Floor("SplitFrame", item, "plain").c_str(), m.first);
        std::printf("%s\t%.3f\n",
                    BenchNames::Figure("SplitFramePairRatio", item, "split/plain").c_str(),
                    m.ratio);
    }
    splitOn = false;
    return 0;
}
