// A framebuffer object with a colour and a depth buffer, for tests that read pixels.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <vector>

class OffscreenTarget {
  public:
    // Needs a current context (GlTest). Creates an RGBA8 colour and a 24-bit depth buffer.
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Binds the framebuffer for drawing and reading and sets the viewport to cover it.
    void Bind() const;
    // Binds the default framebuffer again.
    static void Unbind();

    // The colour buffer as RGBA bytes, rows from the bottom of the picture up (OpenGL order).
    std::vector<std::uint8_t> ReadRgba() const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsComplete() const { return complete_; }

  private:
    int width_;
    int height_;
    GLuint fbo_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    bool complete_ = false;
};
