// The desktop's parameter panel, drawn with Dear ImGui from the parameter table.
#include "desktop/DesktopPanel.h"

#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>  // FLT_MIN: an item as wide as what is left of its line; FLT_MAX
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/scene/DemoGlobals.h"
#include "app/KeyTable.h"
#include "app/ParameterTable.h"
#include "desktop/ProbePanel.h"
#include "desktop/SplitDrag.h"

namespace {

// The shaders' version the back end compiles with: the demo's own (GLSL 1.40, OpenGL 3.1).
const char* const kGlslVersion = "#version 140";

const ImVec4 kMessageColour(1.0f, 0.75f, 0.3f, 1.0f);  // amber, readable over the scene
const float kPanelOpacity = 0.8f;                      // the scene shows through a little
const float kPickerWidth = 180.0f;                     // the colour picker's square and bars
const float kMessageLines = 3.0f;                      // the height of the message's place

// A click into a field selects its text, so that what is typed replaces it; Enter takes it.
const ImGuiInputTextFlags kFieldFlags =
    ImGuiInputTextFlags_AutoSelectAll | ImGuiInputTextFlags_EnterReturnsTrue;

DesktopPanel* keyPanel = nullptr;  // the one panel whose window's keys PassKey routes

// `text`, the table's text of a value, with each number in at most four significant digits
// ("0.990196 0.00490196 0.2" is "0.9902 0.004902 0.2"), so that it fits its field.
std::string ShortText(const std::string& text) {
    std::string shown;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        char* parsedEnd = nullptr;
        const double number = std::strtod(word.c_str(), &parsedEnd);
        char shorter[32];
        if (!word.empty() && *parsedEnd == '\0' &&
            std::snprintf(shorter, sizeof shorter, "%.4g", number) > 0) {
            shown += shorter;
        } else {
            shown += word;
        }
        if (end < text.size()) {
            shown += ' ';
        }
        at = end + 1;
    }
    return shown;
}

bool EscapePressedThisFrame() {
#if IMGUI_VERSION_NUM >= 18700
    return ImGui::IsKeyPressed(ImGuiKey_Escape, false);
#else
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
#endif
}

// A label that ends before x (in the window's coordinates): cut short with "..." where it would
// reach further, as "mesh resolution (M, m)" would under its reset button in a narrow panel;
// the whole label shows when the mouse is over it. The lines below stay where they are.
void DrawLabel(const std::string& label, float x) {
    const float room = x - ImGui::GetCursorPosX();
    if (ImGui::CalcTextSize(label.c_str()).x <= room) {
        ImGui::TextUnformatted(label.c_str());
        return;
    }
    std::string shown = label;
    while (!shown.empty() && ImGui::CalcTextSize((shown + "...").c_str()).x > room) {
        shown.pop_back();
    }
    ImGui::TextUnformatted((shown + "...").c_str());
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", label.c_str());
    }
}

// The exercise's keys under the panel's hint, while an exercise is on (in the demo the lines
// stay where they are): their words are the key table's, as the banner's.
void DrawExerciseKeys() {
    if (!exerciseOn) {
        return;
    }
    std::string keys;
    for (const KeyBinding& key : KeyTable()) {
        if (key.exerciseOnly) {
            keys += std::string(keys.empty() ? "" : ", ") + key.shown + " " + key.added;
        }
    }
    ImGui::TextDisabled("%s.", keys.c_str());
}

}  // namespace

DesktopPanel::DesktopPanel(GLFWwindow* window) : window_(window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written into the run directory
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.Colors[ImGuiCol_WindowBg].w = kPanelOpacity;
    style.WindowPadding = ImVec2(kPadding, kPadding);
    style.ScrollbarSize = kScrollbarWidth;
    demoKeyCallback_ = glfwSetKeyCallback(window, nullptr);  // looked at, and put back
    glfwSetKeyCallback(window, demoKeyCallback_);
    ImGui_ImplGlfw_InitForOpenGL(window, /*install_callbacks=*/true);
    ImGui_ImplOpenGL3_Init(kGlslVersion);  // the shaders and fonts wait for the first frame
    keyPanel = this;
    libraryKeyCallback_ = glfwSetKeyCallback(window, PassKey);
}

DesktopPanel::~DesktopPanel() {
    glfwSetKeyCallback(window_, libraryKeyCallback_);
    keyPanel = nullptr;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();  // gives the demo's key callback back to the window
    ImGui::DestroyContext();
}

void DesktopPanel::PassKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (keyPanel == nullptr) {
        return;  // only installed while a panel exists
    }
    // Tab is the demo's key that shows and hides the panel, never the library's: seen by the
    // library, a Tab in the panel's first frame would move the focus into its first field,
    // and every key after it, Escape too, would be typed there.
    if (key == GLFW_KEY_TAB) {
        if (keyPanel->demoKeyCallback_ != nullptr) {
            keyPanel->demoKeyCallback_(window, key, scancode, action, mods);
        }
        return;
    }
#if IMGUI_VERSION_NUM < 18700
    if (action == GLFW_PRESS && key >= 0 &&
        key < static_cast<int>(IM_ARRAYSIZE(ImGui::GetIO().KeysDown))) {
        keyPanel->pressedKeys_.push_back(key);
    }
#endif
    if (keyPanel->libraryKeyCallback_ != nullptr) {
        keyPanel->libraryKeyCallback_(window, key, scancode, action, mods);  // and the demo's
    }
}

#if IMGUI_VERSION_NUM < 18700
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
#endif

void DesktopPanel::BuildFrame() {
    frameBuilt_ = panelShown;
    if (!panelShown) {
#if IMGUI_VERSION_NUM < 18700
        pressedKeys_.clear();
#endif
        panelHoldsKeyboard = false;
        return;  // hidden: not even a frame of the library, so no cost at all
    }
#if IMGUI_VERSION_NUM < 18700
    HoldLatchedKeys(true);
#endif
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    escapePressed_ = EscapePressedThisFrame();

    // As wide as kWidth, as high as its open groups, and never beyond the window.
    const float maxHeight = std::max(ImGui::GetIO().DisplaySize.y - 2.0f * kTop, 100.0f);
    // The panel's place is its own, given every frame: left to the library, a window made
    // very small would push the panel up and left until a corner of it showed, and it would
    // stay there, its title and left column off screen, when the window grew again. Only a
    // drag with the mouse held moves it, and where the library puts it then is the new place.
    const bool studentMayMoveIt = ImGui::IsMouseDown(0);
    if (!studentMayMoveIt) {
        ImGui::SetNextWindowPos(place_, ImGuiCond_Always);
    }
    ImGui::SetNextWindowSizeConstraints(ImVec2(kWidth, 0.0f), ImVec2(kWidth, maxHeight));
    if (ImGui::Begin("Parameters", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        DrawLines();
    }
    if (studentMayMoveIt) {
        place_ = ImGui::GetWindowPos();
    }
    panelMax_ = ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowSize().x,
                       ImGui::GetWindowPos().y + ImGui::GetWindowSize().y);
    ImGui::End();
    DragSplitDivider();
    PlaceProbeByClick();
    // What the keys between this frame and the next meet: a field being typed into, a
    // slider held or a colour picker open keeps them (the library's own flag would only
    // follow at the next frame).
    panelHoldsKeyboard =
        ImGui::IsAnyItemActive() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup);

#if IMGUI_VERSION_NUM < 18700
    HoldLatchedKeys(false);
    pressedKeys_.clear();
#endif
}

void DesktopPanel::DrawFrame() {
    if (!frameBuilt_) {
        return;
    }
    frameBuilt_ = false;
    DrawProbeWindow(place_, panelMax_);  // what the probe read in the frame just drawn
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DesktopPanel::DrawLines() {
    if (ImGui::Button("Reset all")) {
        ResetAllParameters();
        message_.clear();
    }
    ImGui::PushTextWrapPos(0.0f);  // wrapped at the panel's right edge
    ImGui::TextDisabled("Tab hides it. Enter takes a typed value.");
    DrawExerciseKeys();
    // Always the same height, so that the lines below stay where they are; standard error
    // has the whole of a longer message.
    const ImGuiWindowFlags messageFlags =
        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    if (ImGui::BeginChild("message", ImVec2(0.0f, kMessageLines * ImGui::GetTextLineHeight()),
                          false, messageFlags)) {
        ImGui::PushStyleColor(ImGuiCol_Text, kMessageColour);
        ImGui::TextWrapped("%s", message_.c_str());  // a child window has its own wrapping
        ImGui::PopStyleColor();
    }
    ImGui::EndChild();
    ImGui::PopTextWrapPos();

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
    ImGui::PushID(index);
    // A changed value has its reset button at the right end of the label's line.
    const bool changed = GetParameterText(index) != GetParameterStartText(index);
    const float resetAt = ImGui::GetWindowContentRegionMax().x - ImGui::CalcTextSize("reset").x -
                          2.0f * ImGui::GetStyle().FramePadding.x;
    if (info.kind == ParameterKind::kSwitch) {
        bool on = value.v[0] != 0.0;
        if (ImGui::Checkbox(info.label.c_str(), &on)) {
            Apply(index, on ? "on" : "off");
        }
    } else {
        // The unit goes into a one-number slider, beside the label of a three-number one.
        const bool oneNumber = ComponentCount(info.kind) == 1;
        const std::string label =
            oneNumber || info.unit.empty() ? info.label : info.label + " (" + info.unit + ")";
        ImGui::AlignTextToFramePadding();
        DrawLabel(label, changed ? resetAt - ImGui::GetStyle().ItemSpacing.x : FLT_MAX);
    }

    if (changed) {
        ImGui::SameLine(resetAt);
        if (ImGui::SmallButton("reset")) {
            ResetParameter(index);
        }
    }

    if (info.kind == ParameterKind::kChoice) {
        DrawChoice(index);
    } else if (info.kind != ParameterKind::kSwitch) {
        ParameterValue edited = value;
        const bool changed =
            info.kind == ParameterKind::kColour ? DrawSwatch(edited) : DrawSlider(info, edited);
        if (changed) {
            Show(SetParameter(index, edited));
        }
        if (ComponentCount(info.kind) == 1 || info.kind == ParameterKind::kColour) {
            ImGui::SameLine();
        }
        DrawField(index);
    }
    ImGui::PopID();
}

bool DesktopPanel::DrawSlider(const ParameterInfo& info, ParameterValue& value) {
    // Sliders take the mouse only (no typing into them): typed values go through the field,
    // where the table's rules for text apply. Three numbers take the line's whole width.
    const bool oneNumber = ComponentCount(info.kind) == 1;
    ImGui::SetNextItemWidth(oneNumber ? kSliderWidth : -FLT_MIN);
    if (info.kind == ParameterKind::kInteger) {
        int n = static_cast<int>(value.v[0]);
        const int bounds[2] = {static_cast<int>(info.range.minimum),
                               static_cast<int>(info.range.maximum)};
        if (!ImGui::SliderScalar("##slider", ImGuiDataType_S32, &n, &bounds[0], &bounds[1], "%d",
                                 ImGuiSliderFlags_NoInput)) {
            return false;
        }
        value.v[0] = n;
        return true;
    }
    const std::string format = !oneNumber || info.unit.empty() ? "%.3g" : "%.3g " + info.unit;
    return ImGui::SliderScalarN("##slider", ImGuiDataType_Double, value.v,
                                ComponentCount(info.kind), &info.range.minimum, &info.range.maximum,
                                format.c_str(), ImGuiSliderFlags_NoInput);
}

bool DesktopPanel::DrawSwatch(ParameterValue& value) {
    float colour[3] = {static_cast<float>(value.v[0]), static_cast<float>(value.v[1]),
                       static_cast<float>(value.v[2])};
    if (ImGui::ColorButton("##swatch", ImVec4(colour[0], colour[1], colour[2], 1.0f),
                           ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoTooltip)) {
        ImGui::OpenPopup("picker");
    }
    bool changed = false;
    if (ImGui::BeginPopup("picker")) {
        if (escapePressed_) {
            ImGui::CloseCurrentPopup();  // Escape closes the picker, and only the picker
        }
        ImGui::SetNextItemWidth(kPickerWidth);
        changed = ImGui::ColorPicker3("##picker", colour, ImGuiColorEditFlags_Float);
        ImGui::EndPopup();
    }
    if (changed) {
        value = {{colour[0], colour[1], colour[2]}};
    }
    return changed;
}

void DesktopPanel::DrawField(int index) {
    // What the field shows when nobody types: taken back on Enter, it would change nothing
    // but the digits cut off, so it is not.
    const std::string shown = ShortText(GetParameterText(index));
    char text[kFieldCapacity + 1];
    std::snprintf(text, sizeof text, "%s", shown.c_str());
    ImGui::SetNextItemWidth(-FLT_MIN);  // to the right edge
    const bool entered = ImGui::InputText("##text", text, sizeof text, kFieldFlags);
    // A full field may have cut the text typed: said while typing, and refused on Enter.
    const bool full = std::strlen(text) == static_cast<std::size_t>(kFieldCapacity);
    const std::string tooLong =
        "Too long: a field takes at most " + std::to_string(kFieldCapacity) + " characters.";
    if (full && entered) {
        std::fprintf(
            stderr,
            "DesktopPanel: text too long: a field takes at most %d characters; %s keeps %s.\n",
            kFieldCapacity, GetParameterInfo(index).name.c_str(), shown.c_str());
    }
    if (full && (entered || ImGui::IsItemActive())) {
        message_ = tooLong;
    } else if (entered && shown != text) {
        Apply(index, text);
    }
}

// A choice: a list of its options' labels, as wide as the line.
void DesktopPanel::DrawChoice(int index) {
    const ParameterInfo& info = GetParameterInfo(index);
    const std::size_t chosen = static_cast<std::size_t>(GetParameterValue(index).v[0]);
    ImGui::SetNextItemWidth(-FLT_MIN);  // to the right edge
    if (ImGui::BeginCombo("##choice", info.options[chosen].label.c_str())) {
        for (std::size_t i = 0; i < info.options.size(); ++i) {
            if (ImGui::Selectable(info.options[i].label.c_str(), i == chosen)) {
                Apply(index, info.options[i].name);
            }
        }
        ImGui::EndCombo();
    }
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
