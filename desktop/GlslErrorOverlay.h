// The desktop's GLSL error overlay: what the last rebuild of the shader programs said when it
// failed (LastRebuildDiagnostics in ShaderPrograms.h), drawn with Dear ImGui at the bottom of the
// window, beside the parameter panel's column, until a rebuild succeeds. The student who
// saved a broken edit sees why at once, the compiler's lines at the files' lines, without
// looking at a terminal; the picture behind it is drawn with the last good programs.
//
// It has a Dear ImGui context of its own, which takes no input, so that it shows whether the
// panel is shown or not and never takes a key or a click from the panel or the demo. When
// there is nothing to show it does nothing in a frame.
#pragma once

struct GLFWwindow;
struct ImGuiContext;

class GlslErrorOverlay {
  public:
    // The most lines shown; the rest are on standard error, as all of them are.
    static constexpr int kMaxLines = 6;

    // Needs the window's context current; the context current for Dear ImGui stays so.
    explicit GlslErrorOverlay(GLFWwindow* window);
    ~GlslErrorOverlay();
    GlslErrorOverlay(const GlslErrorOverlay&) = delete;
    GlslErrorOverlay& operator=(const GlslErrorOverlay&) = delete;

    // Draws the messages of a failed rebuild over what the bound framebuffer holds; returns
    // at once after a rebuild that succeeded, and before any rebuild.
    void Draw();

  private:
    GLFWwindow* window_;
    ImGuiContext* context_;
};
