// The exercise overlay: the check run on K, its verdict and its difference picture drawn with a
// Dear ImGui context of its own.
#include "desktop/ExerciseOverlay.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/scene/DemoGlobals.h"
#include "desktop/CurrentImGuiContext.h"
#include "desktop/DesktopPanel.h"
#include "shader/GlShaderMgr.h"

// Turns a request for a check into a verdict, keeps that as text lines and a texture, and lays
// both over the picture. CheckIfAsked fills verdict_, lines_ and the texture together; Draw only
// reads them, so the same verdict stays up until the next check. The flags that start a check and
// show the difference are globals. Code that uses Dear ImGui first makes this overlay's own
// context current, and the window's OpenGL context must be current throughout.
const Exercise* desktopExercise = nullptr;

namespace {

const char* const kGlslVersion = "#version 140";  // as the panel's and the error overlay's
const ImVec4 kPassColour(0.55f, 1.0f, 0.55f, 1.0f);
const ImVec4 kFailColour(1.0f, 0.55f, 0.45f, 1.0f);  // the error overlay's light red
const float kOpacity = 0.85f;
const float kMargin = 4.0f;
// Just right of the panel's first place: 2 + 196 + 4 = 202 window pixels.
const float kLeft = DesktopPanel::kLeft + DesktopPanel::kWidth + kMargin;
const float kFrameSeconds = 1.0f / 60.0f;
const std::size_t kMaxErrorLines = 6;  // as the error overlay's; the rest are on standard error

// Takes a share from 0 to 1: 0.1234 gives "12.34%".
std::string Percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", 100.0 * share);
    return text;
}

// The GLSL files of the working folder, as the demo's rebuild would read them now.
void ReadWorkingTexts(std::string (&texts)[numGlslFiles]) {
    for (int file = 0; file < numGlslFiles; ++file) {
        GlShaderMgr::ReadShaderSource(glslFiles[file], texts[file]);  // says why when it cannot
    }
}

}  // namespace

// The order matters to Draw: the heading comes first, then one line for each view in the verdict's
// order, so line i belongs to view i - 1.
std::vector<std::string> ExerciseOverlay::VerdictLines(const ExerciseVerdict& verdict) {
    std::vector<std::string> lines;
    if (!verdict.built) {
        lines.push_back("Check: the programs do not build");
        for (const GlslDiagnostic& d : verdict.diagnostics) {
            // The heading is already in the list, so this stops at seven lines: the heading and
            // six errors.
            if (lines.size() > kMaxErrorLines) {
                break;
            }
            lines.push_back("  " +
                            (d.file.empty() ? "" : d.file + ":" + std::to_string(d.line) + ": ") +
                            d.message);
        }
        return lines;
    }
    const long passed = std::count_if(verdict.views.begin(), verdict.views.end(),
                                      [](const ViewVerdict& view) { return view.passed; });
    lines.push_back("Check: " + std::to_string(passed) + " of " +
                    std::to_string(verdict.views.size()) + " views pass");
    for (const ViewVerdict& view : verdict.views) {
        lines.push_back("  view '" + view.name + "' " + (view.passed ? "passes" : "FAILS") + ": " +
                        Percent(view.shareDiffering) + " of the pixels off, by up to " +
                        std::to_string(view.largestDifference));
    }
    return lines;
}

ExerciseOverlay::ExerciseOverlay(GLFWwindow* window, const Exercise& exercise)
    : window_(window), exercise_(exercise), context_(ImGui::CreateContext()) {
    // The calls below act on whichever context is current, so this one has to be current first.
    const CurrentImGuiContext current(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Without a name the library writes no settings file into the current folder, which is the
    // student's working folder.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = kOpacity;
    ImGui_ImplOpenGL3_Init(kGlslVersion);
}

ExerciseOverlay::~ExerciseOverlay() {
    // The name is still 0 when no difference was ever uploaded, and OpenGL ignores a 0 here.
    glDeleteTextures(1, &differenceTexture_);
    {
        // The inner block ends the guard's life before the context it refers to is destroyed.
        const CurrentImGuiContext current(context_);
        ImGui_ImplOpenGL3_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

void ExerciseOverlay::CheckIfAsked() {
    if (!exerciseCheckAsked) {
        return;
    }
    // Cleared before the work, so several presses of K between two frames give one check.
    exerciseCheckAsked = false;
    std::string texts[numGlslFiles];
    ReadWorkingTexts(texts);
    int width = 0, height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    // A minimised window can have a framebuffer of 0 x 0; the check then still gets a size of at
    // least 1 x 1.
    verdict_ = CheckExercise(exercise_, texts, std::max(width, 1), std::max(height, 1));
    glViewport(0, 0, width, height);  // the check drew in its own size
    checked_ = true;
    lines_ = VerdictLines(verdict_);
    for (const std::string& line : lines_) {
        std::printf("%s\n", line.c_str());
    }
    // Output to a pipe or a file may be buffered, so the verdict is pushed out at once for whoever
    // reads it.
    std::fflush(stdout);
    UploadDifference();
}

// The first failing view's difference, or the first view's when all pass.
void ExerciseOverlay::UploadDifference() {
    differenceView_.clear();
    const ViewVerdict* shown = nullptr;
    for (const ViewVerdict& view : verdict_.views) {
        // A failing view, once chosen, is never replaced, and a passing one gives way only to a
        // failing one: of pass, fail, fail the second is shown.
        if (shown == nullptr || (shown->passed && !view.passed)) {
            shown = &view;
        }
    }
    if (shown == nullptr || shown->difference.empty()) {
        return;
    }
    if (differenceTexture_ == 0) {
        glGenTextures(1, &differenceTexture_);
    }
    // The binding found here is put back after the upload, so that the demo's own texture stays
    // bound.
    GLint before = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &before);
    glBindTexture(GL_TEXTURE_2D, differenceTexture_);
    // The default minifying filter wants mipmaps; with only level 0 uploaded the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // A row of RGBA bytes is always a multiple of four long, so this alignment adds no padding
    // between rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, verdict_.width, verdict_.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, shown->difference.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(before));
    differenceView_ = shown->name;
}

void ExerciseOverlay::Draw() {
    if (!checked_) {
        return;
    }
    const CurrentImGuiContext current(context_);
    int width = 0, height = 0, framebufferWidth = 0, framebufferHeight = 0;
    glfwGetWindowSize(window_, &width, &height);
    glfwGetFramebufferSize(window_, &framebufferWidth, &framebufferHeight);
    // Returns before the new frame starts: the scale below divides by these sizes, and no frame is
    // left half built.
    if (width <= 0 || height <= 0) {
        return;
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // Layout is in window pixels, the drawing in framebuffer pixels: 1600 over an 800 wide window
    // gives a scale of 2.
    io.DisplayFramebufferScale = ImVec2(static_cast<float>(framebufferWidth) / width,
                                        static_cast<float>(framebufferHeight) / height);
    io.DeltaTime = kFrameSeconds;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();

    // The difference under the verdict, over the whole picture; its rows run bottom up, so
    // the texture is laid with its first row at the bottom.
    if (exerciseDifferenceShown && differenceTexture_ != 0) {
        ImGui::GetBackgroundDrawList()->AddImage(
            reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(differenceTexture_)),
            ImVec2(0.0f, 0.0f), io.DisplaySize, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
    }
    // In a window narrower than 808 pixels a quarter of the width is less than 202 and wins: at
    // 800 the verdict starts at 200.
    const float left = std::min(kLeft, io.DisplaySize.x / 4.0f);
    ImGui::SetNextWindowPos(ImVec2(left, kMargin), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize;
    if (ImGui::Begin("Exercise check", nullptr, flags)) {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const bool good =
                verdict_.built && (i == 0 ? verdict_.Passed() : verdict_.views[i - 1].passed);
            // The lines hold percent signs and compiler messages, so they are passed as an
            // argument and not as the format.
            ImGui::TextColored(good ? kPassColour : kFailColour, "%s", lines_[i].c_str());
        }
        if (exerciseDifferenceShown && !differenceView_.empty()) {
            ImGui::TextUnformatted(
                ("Difference of view '" + differenceView_ + "' (L hides it)").c_str());
        }
    }
    // Needed whatever Begin returned, so it stands outside the if.
    ImGui::End();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}
