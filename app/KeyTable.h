// The one table of the keys: each key with its Shift, what it drives (a parameter table entry
// or a command), its line in the page's panel of keys, and its words in the lesson and in the
// banner's line of added keys. The key callback (Controls.cpp) acts on it; the panel's lines
// (KeyPanelLines.cpp), the entries' labels (ParameterTable.cpp) and the added-keys line are
// read from it. It is data only: it calls nothing, so that everything may read it.
#pragma once

#include <string>
#include <vector>

// Whether a key's command needs Shift, refuses it, or takes the key either way. Shift is the
// only modifier consulted, and only by M and F.
enum class KeyShift { kEither, kWith, kWithout };

// What a key does.
enum class KeyAction {
    kToggle,            // turns its entry's switch over
    kStepUp,            // its entry's value one step up, stopping at the entry's range
    kStepDown,          // one step down, likewise
    kTurnUp,            // one step up, wrapping around the entry's range (the azimuth)
    kTurnDown,          // one step down, wrapping
    kFaster,            // the animation step times sqrt(2), with no limit
    kSlower,            // times sqrt(1/2)
    kNextShadingModel,  // the next shading model, the last followed by the first
    kClose,             // asks the window to close
    kPanel,             // shows or hides the parameter panel
    kProbe,             // the probe on or off
    kRebuild,           // the programs built again from the GLSL files
    kSplit,             // the split view on or off
    kDividerLeft,       // the split view's divider a step to the left
    kDividerRight,      // and to the right
    kCheckExercise,     // the exercise checked with the GLSL files as they are now
    kShowDifference,    // the last check's difference picture shown or hidden
};

// How a line of the panel of keys shows its entry's value. A switch: its texts for on and
// off, and which of them is greyed; a number: its digits after the point, or its significant
// digits (-1: unused), with a sign always or not. A choice shows its option's label, an
// integer its value.
struct PanelShown {
    const char* on = "on";
    const char* off = "off";
    bool greyedWhenOn = false;
    int digits = -1;
    int significantDigits = -1;
    bool sign = false;
};

// A key's line in the panel of keys. A key whose entry already has a line joins that line
// (M and m, the two arrows of the azimuth); a key without a line of its own and without an
// entry that has one is not on the panel.
struct KeyPanelPlace {
    bool starts = false;          // the key starts a line
    const char* label = nullptr;  // the line's label; nullptr: the entry's group ("Light 1 (left)")
    PanelShown shown = {};
};

struct KeyBinding {
    int code;  // GLFW_KEY_...
    KeyShift shift;
    const char* shown;      // on its button: "E", "m", "Home", "\u2190"
    const char* parameter;  // the entry it drives ("terms.emissive"), or nullptr
    KeyAction action;
    KeyPanelPlace panel = {};
    const char* lesson = nullptr;   // what it switches, in the lesson's table of the keys
    const char* added = nullptr;    // what it does, in the banner's line of added keys
    const char* written = nullptr;  // its name in plain text where `shown` is a symbol: "left"
    bool exerciseOnly = false;      // acts, and is named, only while an exercise is on
};

// The keys, in the order of the panel of keys, the labels and the lesson.
const std::vector<KeyBinding>& KeyTable();

// The key that a press of `code` with `mods` (GLFW_MOD_...) runs, or nullptr; an exercise's
// key only while `exercise` is on.
const KeyBinding* FindKey(int code, int mods, bool exercise = false);

// The keys of entry `parameter` in plain text, as its label gives them: "M, m"; "" if none.
std::string KeysOfParameter(const std::string& parameter);

// The banner's line after its command lines, naming the keys they leave out that the desktop
// adds, with a newline: "Press TAB to show or hide the parameter panel, 'G' for ...". The
// exercise's keys are among them while `exercise` is on.
std::string AddedKeysText(bool exercise = false);
