// The GLSL error overlay, drawn with a Dear ImGui context of its own.
#include "desktop/GlslErrorOverlay.h"

#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/CurrentImGuiContext.h"
#include "desktop/DesktopPanel.h"
#include "app/scene/ShaderPrograms.h"

namespace {

const char* const kGlslVersion = "#version 140";      // as the panel's: every context has it
const ImVec4 kErrorColour(1.0f, 0.55f, 0.45f, 1.0f);  // a light red, readable over the scene
const float kOpacity = 0.85f;
const float kMargin = 4.0f;
// It starts right of the panel's column, so that the panel's lower lines stay usable.
const float kLeft = DesktopPanel::kLeft + DesktopPanel::kWidth + kMargin;
const float kFrameSeconds = 1.0f / 60.0f;  // no animation in it: any positive step will do

// The list as lines: "Lumora.glsl:254: 0:166(22): error: ...", a message that names no file alone.
std::string LinesOf(const std::vector<GlslDiagnostic>& diagnostics) {
    std::string text;
    for (const GlslDiagnostic& d : diagnostics) {
        text += (d.file.empty() ? "" : d.file + ":" + std::to_string(d.line) + ": ") + d.message +
                "\n";
    }
    return text;
}

// The first kMaxLines lines of `text`, and a last line that counts the others.
std::string FirstLines(const std::string& text) {
    std::size_t at = 0;
    for (int n = 0; n < GlslErrorOverlay::kMaxLines && at < text.size(); ++n) {
        at = std::min(text.find('\n', at), text.size()) + 1;
    }
    if (at >= text.size()) {
        return text;
    }
    const long more = std::count(text.begin() + static_cast<long>(at), text.end(), '\n');
    return text.substr(0, at) + "... and " + std::to_string(more) +
           " more lines on standard error.\n";
}

}  // namespace

GlslErrorOverlay::GlslErrorOverlay(GLFWwindow* window)
    : window_(window), context_(ImGui::CreateContext()) {
    const CurrentImGuiContext current(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written into the run directory
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = kOpacity;
    ImGui_ImplOpenGL3_Init(kGlslVersion);  // the shaders and fonts wait for the first Draw
}

GlslErrorOverlay::~GlslErrorOverlay() {
    {
        const CurrentImGuiContext current(context_);
        ImGui_ImplOpenGL3_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

void GlslErrorOverlay::Draw() {
    const std::vector<GlslDiagnostic>& failure = LastRebuildDiagnostics();
    if (failure.empty()) {
        return;
    }
    const CurrentImGuiContext current(context_);
    int width = 0, height = 0, framebufferWidth = 0, framebufferHeight = 0;
    glfwGetWindowSize(window_, &width, &height);
    glfwGetFramebufferSize(window_, &framebufferWidth, &framebufferHeight);
    if (width <= 0 || height <= 0) {
        return;  // iconified: nothing to draw on
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(static_cast<float>(framebufferWidth) / width,
                                        static_cast<float>(framebufferHeight) / height);
    io.DeltaTime = kFrameSeconds;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();

    // Along the bottom of the window, as wide as the window leaves it, as high as its lines.
    const float left = std::min(kLeft, io.DisplaySize.x / 4.0f);
    const float overlayWidth = std::max(io.DisplaySize.x - left - kMargin, 100.0f);
    ImGui::SetNextWindowPos(ImVec2(left, io.DisplaySize.y - kMargin), ImGuiCond_Always,
                            ImVec2(0.0f, 1.0f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(overlayWidth, 0.0f),
                                        ImVec2(overlayWidth, io.DisplaySize.y - 2.0f * kMargin));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize;
    if (ImGui::Begin("GLSL errors", nullptr, flags)) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, kErrorColour);
        ImGui::TextUnformatted(FirstLines(LinesOf(failure)).c_str());
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
    }
    ImGui::End();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}
