// The desktop's parameter panel, drawn with Dear ImGui from the parameter table.
#include "app/DesktopPanel.h"

#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "app/DemoGlobals.h"
#include "app/ParameterTable.h"
#include "app/ProbePanel.h"

namespace {

// The shaders' version the back end compiles with: the demo's own (GLSL 1.40, OpenGL 3.1).
const char* const kGlslVersion = "#version 140";

const ImVec4 kMessageColour(1.0f, 0.75f, 0.3f, 1.0f);  // amber, readable over the scene
const float kPanelOpacity = 0.8f;                      // the scene shows through a little

// A click into a field selects its text, so that what is typed replaces it; Enter takes it.
const ImGuiInputTextFlags kFieldFlags =
    ImGuiInputTextFlags_AutoSelectAll | ImGuiInputTextFlags_EnterReturnsTrue;

DesktopPanel* latchingPanel = nullptr;  // the one panel whose keys LatchKey records

}  // namespace

DesktopPanel::DesktopPanel(GLFWwindow* window) : window_(window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written into the run directory
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = kPanelOpacity;
    ImGui_ImplGlfw_InitForOpenGL(window, /*install_callbacks=*/true);
    ImGui_ImplOpenGL3_Init(kGlslVersion);  // the shaders and fonts wait for the first Draw
    latchingPanel = this;
    libraryKeyCallback_ = glfwSetKeyCallback(window, LatchKey);
}

DesktopPanel::~DesktopPanel() {
    glfwSetKeyCallback(window_, libraryKeyCallback_);
    latchingPanel = nullptr;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();  // gives the demo's key callback back to the window
    ImGui::DestroyContext();
}

void DesktopPanel::LatchKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (latchingPanel == nullptr) {
        return;  // only installed while a panel exists
    }
    // Tab is the demo's key that shows and hides the panel, never the library's: seen by the
    // library, a Tab in the panel's first frame would move the focus into its first field,
    // and every key after it, Escape too, would be typed there.
    const bool demoOnly = key == GLFW_KEY_TAB;
    if (action == GLFW_PRESS && !demoOnly && key >= 0 &&
        key < static_cast<int>(IM_ARRAYSIZE(ImGui::GetIO().KeysDown))) {
        latchingPanel->pressedKeys_.push_back(key);
    }
    if (latchingPanel->libraryKeyCallback_ != nullptr) {
        latchingPanel->libraryKeyCallback_(window, key, scancode, action, mods);  // and OnKey
    }
    if (demoOnly) {
        ImGui::GetIO().KeysDown[key] = false;
    }
}

// With `latched`, the keys pressed since the last frame are down; else each is as it is now.
void DesktopPanel::HoldLatchedKeys(bool latched) {
    ImGuiIO& io = ImGui::GetIO();
    for (int key : pressedKeys_) {
        io.KeysDown[key] = latched || glfwGetKey(window_, key) == GLFW_PRESS;
    }
    io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
    io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
    io.KeyAlt = io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT];
    io.KeySuper = io.KeysDown[GLFW_KEY_LEFT_SUPER] || io.KeysDown[GLFW_KEY_RIGHT_SUPER];
}

void DesktopPanel::Draw() {
    if (!panelShown) {
        pressedKeys_.clear();
        return;  // hidden: not even a frame of the library, so no cost at all
    }
    HoldLatchedKeys(true);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();

    // As wide as its lines, as high as its open groups, and never beyond the window.
    const float maxHeight = std::max(ImGui::GetIO().DisplaySize.y - 2.0f * kTop, 100.0f);
    ImGui::SetNextWindowPos(ImVec2(kLeft, kTop), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints(ImVec2(kWidth, 0.0f), ImVec2(kWidth, maxHeight));
    if (ImGui::Begin("Parameters", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        DrawLines();
    }
    ImGui::End();
    // What the keys between this frame and the next meet: a field being typed into or a
    // slider held keeps them (the library's own flag would only follow at the next frame).
    panelHoldsKeyboard = ImGui::IsAnyItemActive();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    HoldLatchedKeys(false);
    pressedKeys_.clear();
}

void DesktopPanel::DrawLines() {
    if (ImGui::Button("Reset all")) {
        ResetAllParameters();
        message_.clear();
    }
    ImGui::SameLine();
    ImGui::TextDisabled("Tab hides the panel; Enter takes a typed value.");
    // One line, always there, so that the lines below stay where they are.
    ImGui::TextColored(kMessageColour, "%s", message_.empty() ? " " : message_.c_str());

    std::string group;
    bool open = false;
    for (int i = 0; i < ParameterCount(); ++i) {
        const ParameterInfo& info = GetParameterInfo(i);
        if (info.group != group) {
            group = info.group;
            // The first group holds what the keys switch; the others start folded.
            open =
                ImGui::CollapsingHeader(group.c_str(), i == 0 ? ImGuiTreeNodeFlags_DefaultOpen : 0);
        }
        if (open) {
            DrawLine(i);
        }
    }
    DrawProbeSection();
}

void DesktopPanel::DrawLine(int index) {
    const ParameterInfo& info = GetParameterInfo(index);
    const ParameterValue value = GetParameterValue(index);
    const bool oneNumber = ComponentCount(info.kind) == 1;
    // The unit goes into a one-number slider, beside the label of a three-number one.
    const std::string label =
        oneNumber || info.unit.empty() ? info.label : info.label + " (" + info.unit + ")";
    ImGui::PushID(index);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label.c_str());
    ImGui::SameLine(kLabelWidth);

    if (info.kind == ParameterKind::kSwitch) {
        bool on = value.v[0] != 0.0;
        if (ImGui::Checkbox("##on", &on)) {
            Apply(index, on ? "on" : "off");
        }
    } else {
        ParameterValue edited = value;
        bool changed = false;
        ImGui::SetNextItemWidth(kSliderWidth);
        if (info.kind == ParameterKind::kColour) {
            float colour[3] = {static_cast<float>(value.v[0]), static_cast<float>(value.v[1]),
                               static_cast<float>(value.v[2])};
            const ImGuiColorEditFlags flags = ImGuiColorEditFlags_NoInputs |
                                              ImGuiColorEditFlags_NoLabel |
                                              ImGuiColorEditFlags_Float;
            if (ImGui::ColorEdit3("##colour", colour, flags)) {
                edited = {{colour[0], colour[1], colour[2]}};
                changed = true;
            }
            ImGui::SameLine();
            ImGui::SetNextItemWidth(kSliderWidth - ImGui::GetFrameHeight() -
                                    ImGui::GetStyle().ItemSpacing.x);
        }
        // Sliders take the mouse only (no typing into them): typed values go through the
        // field, where the table's rules for text apply.
        const std::string format = !oneNumber || info.unit.empty() ? "%.3g" : "%.3g " + info.unit;
        if (info.kind == ParameterKind::kInteger) {
            int n = static_cast<int>(value.v[0]);
            const int bounds[2] = {static_cast<int>(info.range.minimum),
                                   static_cast<int>(info.range.maximum)};
            if (ImGui::SliderScalar("##slider", ImGuiDataType_S32, &n, &bounds[0], &bounds[1], "%d",
                                    ImGuiSliderFlags_NoInput)) {
                edited.v[0] = n;
                changed = true;
            }
        } else if (ImGui::SliderScalarN("##slider", ImGuiDataType_Double, edited.v,
                                        ComponentCount(info.kind), &info.range.minimum,
                                        &info.range.maximum, format.c_str(),
                                        ImGuiSliderFlags_NoInput)) {
            changed = true;
        }
        if (changed) {
            Show(SetParameter(index, edited));
        }

        ImGui::SameLine();
        ImGui::SetNextItemWidth(kFieldWidth);
        char text[96];
        std::snprintf(text, sizeof text, "%s", GetParameterText(index).c_str());
        if (ImGui::InputText("##text", text, sizeof text, kFieldFlags)) {
            Apply(index, text);
        }
    }

    if (GetParameterText(index) != FormatParameterValue(GetParameterStartValue(index), info.kind)) {
        ImGui::SameLine();
        if (ImGui::SmallButton("reset")) {
            ResetParameter(index);
        }
    }
    ImGui::PopID();
}

void DesktopPanel::Apply(int index, const std::string& text) {
    Show(SetParameterByName(GetParameterInfo(index).name, text));
}

void DesktopPanel::Show(const ParameterResult& result) {
    // The panel names no origin, and has a line of its own: "ParameterTable: " and the
    // newline are for standard error.
    const std::string prefix = "ParameterTable: ";
    message_ = result.message;
    if (message_.rfind(prefix, 0) == 0) {
        message_.erase(0, prefix.size());
    }
    if (!message_.empty() && message_.back() == '\n') {
        message_.pop_back();
    }
}
