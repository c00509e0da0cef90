// How a frame's cost grows with the window: RenderFrame at mesh resolution 4 (the start) into
// an offscreen framebuffer of each size, from 400 x 300 to 1920 x 1080, paired with a frame
// that only clears it, in one context, each pair timed one right after the other in
// alternating order. The program's viewport, projection and window size follow each size as
// a resize sets them. Both end with glFinish; the swap, which copies the picture to the
// window, is not in these figures. Prints, one "NAME<tab>VALUE" per line, the medians in
// nanoseconds, the median of the pairs' ratios and the pixels of each size.
//
//   SizeFramePairs [PAIRS [WIDTHxHEIGHT...]]    100 pairs by default; run in the directory of
//                                               the GLSL files and textures (build/run)
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/PhongDemo.h"
#include "app/scene/Camera.h"
#include "app/scene/DemoGlobals.h"
#include "bench/BenchNames.h"
#include "bench/BenchScene.h"
#include "bench/PairedTiming.h"

namespace {

constexpr int warmUpPairs = 5;  // the first frames at a size fill the new buffers' caches

struct Size {
    int width = 0, height = 0;
};

// The sizes a student's window takes: the smallest the demo is useful at, its start, the
// common screens.
const std::vector<Size> defaultSizes = {{400, 300}, {800, 600}, {1280, 720}, {1920, 1080}};

// A colour and depth framebuffer of one size, bound for drawing while it lives.
class SizedFramebuffer {
  public:
    explicit SizedFramebuffer(Size size) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(2, buffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width, size.height);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  buffers_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  buffers_[1]);
        complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~SizedFramebuffer() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, buffers_);
        glDeleteFramebuffers(1, &fbo_);
    }
    SizedFramebuffer(const SizedFramebuffer&) = delete;
    SizedFramebuffer& operator=(const SizedFramebuffer&) = delete;
    bool Complete() const { return complete_; }

  private:
    GLuint fbo_ = 0;
    GLuint buffers_[2] = {0, 0};
    bool complete_ = false;
};

bool ParseSize(const char* text, Size& size) {
    return std::sscanf(text, "%dx%d", &size.width, &size.height) == 2 && size.width > 0 &&
           size.height > 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 100;
    if (pairs <= 0 || !BenchScene::Acquire()) {
        return 1;
    }
    std::vector<Size> sizes;
    for (int i = 2; i < argc; ++i) {
        Size size;
        if (!ParseSize(argv[i], size)) {
            std::fprintf(stderr, "SizeFramePairs: %s is not a size such as 800x600\n", argv[i]);
            return 1;
        }
        sizes.push_back(size);
    }
    if (sizes.empty()) {
        sizes = defaultSizes;
    }
    BenchScene::SetMeshResolution(startMeshResolution);
    for (const Size& size : sizes) {
        SizedFramebuffer framebuffer(size);
        if (!framebuffer.Complete()) {
            std::fprintf(stderr, "SizeFramePairs: no framebuffer of %d x %d\n", size.width,
                         size.height);
            return 1;
        }
        windowWidth = size.width;
        windowHeight = size.height;
        glViewport(0, 0, size.width, size.height);
        ComputeProjection();
        const PairedMedians m =
            MeasurePairs(BenchScene::ClearOnly, RenderFrame, pairs, warmUpPairs);
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        if (viewport[2] != size.width || viewport[3] != size.height) {
            std::fprintf(stderr, "SizeFramePairs: the frames of %d x %d were drawn into %d x %d\n",
                         size.width, size.height, viewport[2], viewport[3]);
            return 1;
        }
        const std::string item = std::to_string(size.width) + "x" + std::to_string(size.height);
        std::printf("%s\t%.1f\n", BenchNames::Figure("SizeFrame", item, "RenderFrame").c_str(),
                    m.second);
        std::printf("%s\t%.1f\n", BenchNames::Floor("SizeFrame", item, "clear only").c_str(),
                    m.first);
        std::printf("%s\t%.3f\n",
                    BenchNames::Figure("SizeFramePairRatio", item, "RenderFrame").c_str(), m.ratio);
        std::printf("%s\t%d\n", BenchNames::Figure("SizePixels", item, "pixels").c_str(),
                    size.width * size.height);
    }
    return 0;
}
