// The desktop's parameter panel: the parameter table drawn over the picture with Dear ImGui,
// one line per entry, grouped by light, material and what the keys change.
//
// Hidden at start; Tab shows and hides it (panelShown). Hidden, it does nothing at all in a
// frame, so the picture and the frame time are those of the demo without it. While a field
// of it is being typed into, a slider dragged or a colour picker open, it holds the keyboard
// (panelHoldsKeyboard) and the keys do not reach the demo; Escape then closes the picker.
// Each number has a slider and a field that takes a typed value on Enter; each colour a
// swatch that opens a colour picker, and a field; a choice (the shading model) a list of its
// options. A field shows each number in four digits, to fit; a value typed there is taken as
// typed.
//
// It is as narrow as the picture's left margin in the 800 x 600 window, so that the scene
// stays in sight: each line's label above its slider and field.
//
// It draws on the context's own default framebuffer size with GLSL 1.40, which every context
// the demo runs on offers (3.1 and later, compatibility or core), and leaves the OpenGL state
// as it found it.
#pragma once

#include <imgui.h>  // IMGUI_VERSION_NUM: how keys reach the library

#include <string>
#include <vector>

#include "app/ParameterTable.h"

struct GLFWwindow;

class DesktopPanel {
  public:
    // Where the panel first appears, in window pixels from the top left, and its width; the
    // student may move it. Its height follows the open groups, within the window.
    static constexpr float kLeft = 2.0f;
    static constexpr float kTop = 2.0f;
    static constexpr float kWidth = 196.0f;
    // Between the panel's edges and its lines, and the width of its scroll bar, which shows
    // when the open groups are higher than the window: narrow, to leave the labels room.
    static constexpr float kPadding = 6.0f;
    static constexpr float kScrollbarWidth = 10.0f;
    // A line: its label, with a reset button at the right while the value is not the start's;
    // under it a number's slider and a colour's swatch, then the field up to the right edge.
    // A switch is one checkbox with its label; a point or a direction has its three sliders
    // on a line of their own, over the field.
    static constexpr float kSliderWidth = 86.0f;
    // The most characters a field holds; longer text is said to be too long.
    static constexpr int kFieldCapacity = 127;

    // Starts Dear ImGui on the window's current context. Its window-library back end goes
    // in front of the demo's key callback, which it still calls for every key.
    explicit DesktopPanel(GLFWwindow* window);
    // Needs the same context current, and the window library still running.
    ~DesktopPanel();
    DesktopPanel(const DesktopPanel&) = delete;
    DesktopPanel& operator=(const DesktopPanel&) = delete;

    // A frame of the panel comes in two halves around the scene's, so that a change shows in
    // the frame that made it:
    //   panel.BuildFrame();  // the widgets: what the student changed goes through the table
    //   RenderFrame();       // the scene, drawn with the changed values
    //   UpdateProbe();       // the probe reads the scene's frame
    //   panel.DrawFrame();   // the probe's window with that reading, and the panel over it
    // Shown: lays out the panel's frame from the input since the last one, and writes what the
    // student changed through the parameter table. Hidden: returns at once.
    void BuildFrame();
    // Lays out the probe's window, from the reading of the frame just drawn, and draws it and
    // the frame that BuildFrame laid out over what the bound framebuffer holds; nothing when it
    // laid out none (the panel was hidden).
    void DrawFrame();

  private:
    // Every key but Tab goes to the library, which passes it on to the demo's callback; Tab
    // is the demo's alone. Before Dear ImGui 1.87, which queues the keys' events itself, the
    // library reads the keys' state once a frame while the window library may deliver a quick
    // key's press and release in one event wait: each key pressed since the last frame counts
    // as held during the next one, so that no Enter or Ctrl+A is lost.
    static void PassKey(GLFWwindow* window, int key, int scancode, int action, int mods);
#if IMGUI_VERSION_NUM < 18700
    void HoldLatchedKeys(bool latched);
#endif

    void DrawLines();
    void DrawLine(int index);
    // The number's or numbers' slider; true when it changed `value`.
    static bool DrawSlider(const ParameterInfo& info, ParameterValue& value);
    // The colour's swatch and the picker it opens; true when the picker changed `value`.
    bool DrawSwatch(ParameterValue& value);
    void DrawField(int index);
    void DrawChoice(int index);
    // Writes the text typed for entry `index`; keeps the note or refusal to show it.
    void Apply(int index, const std::string& text);
    void Show(const ParameterResult& result);

    GLFWwindow* window_;
    void (*libraryKeyCallback_)(GLFWwindow*, int, int, int, int);  // calls the demo's too
    void (*demoKeyCallback_)(GLFWwindow*, int, int, int, int);
#if IMGUI_VERSION_NUM < 18700
    std::vector<int> pressedKeys_;  // since the last frame
#endif
    bool escapePressed_ = false;  // in this frame: closes an open colour picker
    std::string message_;         // the last note or refusal, shown at the top until the next
    bool frameBuilt_ = false;     // BuildFrame laid out a frame that DrawFrame has not drawn
    ImVec2 place_{kLeft, kTop};   // the panel's top left corner, where the student left it
    ImVec2 panelMax_{kLeft + kWidth, kTop};  // its bottom right corner in the last frame
};
