// The framebuffer a check draws its views into: an RGBA8 colour and a 24-bit depth buffer of
// the check's size, bound while it lives, with the framebuffers and viewport bound before
// bound again when it goes.
#pragma once

#include <GL/glew.h>

#include <vector>

class CheckFramebuffer {
  public:
    CheckFramebuffer(int width, int height);  // needs a current context
    ~CheckFramebuffer();
    CheckFramebuffer(const CheckFramebuffer&) = delete;
    CheckFramebuffer& operator=(const CheckFramebuffer&) = delete;

    bool IsComplete() const { return complete_; }
    // The colour buffer as RGBA rows from the bottom up, opaque: the window shows no alpha.
    std::vector<unsigned char> ReadOpaqueRgba() const;

  private:
    int width_, height_;
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    GLint drawnBefore_ = 0, readBefore_ = 0;
    GLint viewportBefore_[4] = {0, 0, 0, 0};
    bool complete_ = false;
};
