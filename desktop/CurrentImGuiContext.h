// The overlays over the picture (the GLSL errors, an exercise's verdict) draw with Dear ImGui
// contexts of their own, beside the panel's.
#pragma once

#include <imgui.h>

// Makes a context current for the life of the object, and the one before it current again.
class CurrentImGuiContext {
  public:
    explicit CurrentImGuiContext(ImGuiContext* context) : before_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~CurrentImGuiContext() { ImGui::SetCurrentContext(before_); }
    CurrentImGuiContext(const CurrentImGuiContext&) = delete;
    CurrentImGuiContext& operator=(const CurrentImGuiContext&) = delete;

  private:
    ImGuiContext* before_;
};
