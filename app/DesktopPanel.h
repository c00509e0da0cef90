// The desktop's parameter panel: the parameter table drawn over the picture with Dear ImGui,
// one line per entry, grouped by light, material and what the keys change.
//
// Hidden at start; Tab shows and hides it (panelShown). Hidden, it does nothing at all in a
// frame, so the picture and the frame time are those of the demo without it. While a field
// of it is being typed into or a slider dragged, it holds the keyboard (panelHoldsKeyboard)
// and the keys do not reach the demo. Each number has a slider and a field that takes a
// typed value on Enter; each colour a swatch that opens a colour picker, and a field; a choice
// (the shading model) a list of its options.
//
// It draws on the context's own default framebuffer size with GLSL 1.40, which every context
// the demo runs on offers (3.1 and later, compatibility or core), and leaves the OpenGL state
// as it found it.
#pragma once

#include <string>
#include <vector>

#include "app/ParameterTable.h"

struct GLFWwindow;

class DesktopPanel {
  public:
    // Where the panel first appears, in window pixels from the top left, and its width; the
    // student may move it. Its height follows the open groups, within the window.
    static constexpr float kLeft = 10.0f;
    static constexpr float kTop = 10.0f;
    static constexpr float kWidth = 515.0f;
    // A line: its label, then from kLabelWidth on its slider (a colour's swatch and
    // sliders), its text field, and a reset button while the value is not the start's.
    static constexpr float kLabelWidth = 175.0f;
    static constexpr float kSliderWidth = 150.0f;
    static constexpr float kFieldWidth = 100.0f;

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
    //   panel.DrawFrame();   // the panel over it
    // Shown: lays out the panel's frame from the input since the last one, and writes what the
    // student changed through the parameter table. Hidden: returns at once.
    void BuildFrame();
    // Draws the frame that BuildFrame laid out over what the bound framebuffer holds; nothing
    // when it laid out none (the panel was hidden).
    void DrawFrame();

  private:
    // The window library delivers a quick key's press and release in the same event wait,
    // and the library reads the keys' state only once a frame: each key pressed since the
    // last frame counts as held during the next one, so that no Enter or Ctrl+A is lost.
    static void LatchKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    void HoldLatchedKeys(bool latched);

    void DrawLines();
    void DrawLine(int index);
    void DrawChoice(int index);
    // Writes the text typed for entry `index`; keeps the note or refusal to show it.
    void Apply(int index, const std::string& text);
    void Show(const ParameterResult& result);

    GLFWwindow* window_;
    void (*libraryKeyCallback_)(GLFWwindow*, int, int, int, int);  // calls the demo's too
    std::vector<int> pressedKeys_;                                 // since the last frame
    std::string message_;      // the last note or refusal, shown at the top until the next
    bool frameBuilt_ = false;  // BuildFrame laid out a frame that DrawFrame has not drawn
};
