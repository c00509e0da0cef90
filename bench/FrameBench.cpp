// One frame of the scene at 800 x 600, as the frame loop draws it before the swap
// (RenderFrame: clock, clear, light markers, scene, error report) and ended with glFinish so
// that the software renderer has really drawn it, beside a frame that only clears, on the
// same context. At mesh resolution 4 (the start) and 80 (the largest the keys reach).
#include <benchmark/benchmark.h>

#include <string>

#include "app/DemoGlobals.h"
#include "app/PhongDemo.h"
#include "app/SceneDrawing.h"
#include "bench/BenchGlContext.h"
#include "bench/BenchNames.h"
#include "bench/BenchScene.h"

namespace {

void RegisterResolution(int n) {
    const std::string item = "Resolution-" + std::to_string(n);
    benchmark::RegisterBenchmark(
        BenchNames::Figure("Frame", item, "RenderFrame").c_str(), [n](benchmark::State& state) {
            if (!BenchScene::Acquire()) {
                state.SkipWithError("no OpenGL context");
                return;
            }
            BenchScene::SetMeshResolution(n);
            RenderFrame();  // the first draw after the change rebuilds the meshes
            glFinish();
            for (auto _ : state) {
                RenderFrame();
                glFinish();
            }
        });
    benchmark::RegisterBenchmark(BenchNames::Floor("Frame", item, "clear only").c_str(),
                                 [](benchmark::State& state) {
                                     if (!BenchScene::Acquire()) {
                                         state.SkipWithError("no OpenGL context");
                                         return;
                                     }
                                     static const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                                     static const GLfloat farDepth = 1.0f;
                                     for (auto _ : state) {
                                         glClearBufferfv(GL_COLOR, 0, black);
                                         glClearBufferfv(GL_DEPTH, 0, &farDepth);
                                         glFinish();
                                     }
                                 });
}

const bool registered = [] {
    RegisterResolution(4);
    RegisterResolution(80);
    return true;
}();

}  // namespace
