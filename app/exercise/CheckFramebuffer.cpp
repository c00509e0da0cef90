// The check's own framebuffer.
#include "app/exercise/CheckFramebuffer.h"

// Gives a check a drawing target of its own and hands the caller's state back afterwards. The
// constructor saves the bound framebuffers and viewport before binding anything of its own, and
// the destructor restores them, so the object's lifetime brackets the drawing. A size the driver
// refuses leaves nothing bound and IsComplete() false, so ask that before drawing or reading
// pixels.
CheckFramebuffer::CheckFramebuffer(int width, int height) : width_(width), height_(height) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawnBefore_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore_);
    glGetIntegerv(GL_VIEWPORT, viewportBefore_);
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width > largest || height > largest) {
        return;  // not complete: asked for more than the driver can give, which it would refuse
    }
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glViewport(0, 0, width, height);
}

// The old bindings come back before the deletes, since deleting a bound framebuffer resets its
// binding to 0. After an early return in the constructor the names are still 0, which the delete
// calls ignore.
CheckFramebuffer::~CheckFramebuffer() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawnBefore_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBefore_));
    glViewport(viewportBefore_[0], viewportBefore_[1], viewportBefore_[2], viewportBefore_[3]);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteFramebuffers(1, &framebuffer_);
}

std::vector<unsigned char> CheckFramebuffer::ReadOpaqueRgba() const {
    std::vector<unsigned char> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) *
                                      4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // Rows must be tightly packed to fit `pixels`: at width 3 a row is 12 bytes, but an alignment
    // of 8 would pad it to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255;
    }
    return pixels;
}
