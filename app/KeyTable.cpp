// The keys of the demo, and the texts made from them.
#include "app/KeyTable.h"

#include <GLFW/glfw3.h>

#include <cctype>
#include <cstring>

namespace {

// The rows of keys 1 to 4 all carry this one text, so a change of wording reaches the four
// together.
const char* const lightsLesson =
    "light 1 (white, left), 2 (yellow, middle), 3 (cyan, right), 4 (the spotlight)";
// The range and the start value are plain words here, not read from the parameter table, so a
// change of the entry's numbers has to be repeated in this text.
const char* const meshLesson = "the mesh resolution up or down (3 to 80; the demo starts at 4)";
const char* const cameraLesson = "the camera: around, up and down, nearer and farther";

// Compares contents, since equal literals need not share an address. A null matches nothing, not
// even another null, so rows without words never count as alike.
bool SameText(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// How the added-keys line names a key: a letter or a sign quoted, a named key in capitals.
std::string NameInBanner(const char* shown) {
    // The length is in bytes, so only a one-byte name is quoted: "[" gives '[' with its quotes,
    // while "Tab" goes on to become TAB and "F5" stays F5.
    if (std::strlen(shown) == 1) {
        return std::string("'") + shown + "'";
    }
    std::string name = shown;
    for (char& c : name) {
        // toupper is undefined for negative values other than EOF, which a plain char can hold for
        // bytes above 127; hence the cast to unsigned char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

}  // namespace

// The first call builds the vector and nothing changes it afterwards, so pointers to its rows stay
// valid until the program exits. Row order carries meaning: FindKey takes the first match,
// GatherLines joins a key only to a line already opened, and AddedKeysText merges neighbours with
// equal words.
const std::vector<KeyBinding>& KeyTable() {
    using A = KeyAction;
    const KeyShift either = KeyShift::kEither;
    PanelShown onOff;
    PanelShown shownHidden;
    // The entry is view.hideObjects, so its "on" means that the objects are gone: the texts run
    // opposite to a plain switch, and the greyed state is the on state.
    shownHidden.on = "hidden";
    shownHidden.off = "shown";
    shownHidden.greyedWhenOn = true;
    PanelShown runningStopped;
    runningStopped.on = "running";
    runningStopped.off = "stopped";
    PanelShown whole;
    PanelShown threeSignificant;
    // F and f multiply the step instead of adding to it, so its size can shrink or grow by orders
    // of magnitude; significant digits keep a small step from showing as zero.
    threeSignificant.significantDigits = 3;
    PanelShown twoDigits;
    twoDigits.digits = 2;
    PanelShown signedOneDigit;
    signedOneDigit.digits = 1;
    signedOneDigit.sign = true;
    // A row with this place opens a panel line, so it must name a parameter, which GatherLines
    // passes to strcmp for later keys. It must also stand before the rows that join it, as M does
    // before m; a joining row placed earlier would be missing from the panel.
    const auto line = [](const char* label, const PanelShown& shown) {
        return KeyPanelPlace{true, label, shown};
    };
    const KeyPanelPlace noLine;  // no line of its own: on its entry's, if the entry has one
    // Key, Shift, button, entry, action; the panel's line; the lesson's, the added-keys line's
    // and the labels' words.
    static const std::vector<KeyBinding> keys = {
        {GLFW_KEY_E, either, "E", "terms.emissive", A::kToggle, line("Emissive light", onOff),
         "the emissive term"},
        {GLFW_KEY_A, either, "A", "terms.ambient", A::kToggle, line("Ambient light", onOff),
         "the ambient terms, global and of every light"},
        {GLFW_KEY_D, either, "D", "terms.diffuse", A::kToggle, line("Diffuse light", onOff),
         "the diffuse term"},
        {GLFW_KEY_S, either, "S", "terms.specular", A::kToggle, line("Specular light", onOff),
         "the specular term"},
        {GLFW_KEY_V, either, "V", "view.localViewer", A::kToggle, line("Local viewer", onOff),
         "the local viewer: v towards the eye, or (0, 0, 1)"},
        {GLFW_KEY_1, either, "1", "light1.on", A::kToggle, line(nullptr, onOff), lightsLesson},
        {GLFW_KEY_2, either, "2", "light2.on", A::kToggle, line(nullptr, onOff), lightsLesson},
        {GLFW_KEY_3, either, "3", "light3.on", A::kToggle, line(nullptr, onOff), lightsLesson},
        {GLFW_KEY_4, either, "4", "light4.on", A::kToggle, line(nullptr, onOff), lightsLesson},
        {GLFW_KEY_W, either, "W", "view.wireframe", A::kToggle, line("Wireframe", onOff),
         "wireframe or filled polygons"},
        {GLFW_KEY_C, either, "C", "view.culling", A::kToggle, line("Back-face culling", onOff)},
        {GLFW_KEY_Q, either, "Q", "view.hideObjects", A::kToggle,
         line("Objects besides floor and wall", shownHidden),
         "the surface, the spheres and the cylinder: hidden or shown (the floor and wall stay)"},
        {GLFW_KEY_M, KeyShift::kWith, "M", "view.meshResolution", A::kStepUp,
         line("Mesh resolution", whole), meshLesson},
        {GLFW_KEY_M, KeyShift::kWithout, "m", "view.meshResolution", A::kStepDown, noLine,
         meshLesson},
        {GLFW_KEY_F, KeyShift::kWith, "F", "animation.step", A::kFaster,
         line("Animation step", threeSignificant)},
        {GLFW_KEY_F, KeyShift::kWithout, "f", "animation.step", A::kSlower},
        {GLFW_KEY_R, either, "R", "animation.running", A::kToggle,
         line("Animation", runningStopped)},
        // The added-keys line names its keys in the table's order, Tab first.
        {GLFW_KEY_TAB, either, "Tab", nullptr, A::kPanel, noLine, nullptr,
         "to show or hide the parameter panel"},
        {GLFW_KEY_G, either, "G", "view.shadingModel", A::kNextShadingModel,
         line("Shading model", whole), nullptr, "for the next shading model"},
        {GLFW_KEY_LEFT, either, "\u2190", "camera.azimuth", A::kTurnDown,
         line("Camera azimuth", twoDigits), cameraLesson, nullptr, "left"},
        {GLFW_KEY_RIGHT, either, "\u2192", "camera.azimuth", A::kTurnUp, noLine, cameraLesson,
         nullptr, "right"},
        {GLFW_KEY_UP, either, "\u2191", "camera.elevation", A::kStepUp,
         line("Camera elevation", twoDigits), cameraLesson, nullptr, "up"},
        {GLFW_KEY_DOWN, either, "\u2193", "camera.elevation", A::kStepDown, noLine, cameraLesson,
         nullptr, "down"},
        {GLFW_KEY_HOME, either, "Home", "camera.zoom", A::kStepDown,
         line("Camera distance", signedOneDigit), cameraLesson},
        {GLFW_KEY_END, either, "End", "camera.zoom", A::kStepUp, noLine, cameraLesson},
        {GLFW_KEY_ESCAPE, either, "Escape", nullptr, A::kClose},
        {GLFW_KEY_P, either, "P", nullptr, A::kProbe, noLine, nullptr, "for the probe"},
        {GLFW_KEY_F5, either, "F5", nullptr, A::kRebuild, noLine, nullptr,
         "to rebuild the shaders from the GLSL files"},
        {GLFW_KEY_X, either, "X", "split.on", A::kSplit, noLine, nullptr,
         "to split the view between two shading models"},
        {GLFW_KEY_LEFT_BRACKET, either, "[", "split.divider", A::kDividerLeft, noLine, nullptr,
         "to move the divider"},
        {GLFW_KEY_RIGHT_BRACKET, either, "]", "split.divider", A::kDividerRight, noLine, nullptr,
         "to move the divider"},
        // An exercise's keys (PhongExercise): free in the demo, where they do nothing.
        {GLFW_KEY_K, either, "K", nullptr, A::kCheckExercise, noLine, nullptr,
         "to check the exercise", nullptr, true},
        {GLFW_KEY_L, either, "L", nullptr, A::kShowDifference, noLine, nullptr,
         "to show or hide the check's difference picture", nullptr, true},
    };
    return keys;
}

const KeyBinding* FindKey(int code, int mods, bool exercise) {
    // Ctrl, Alt and the other modifier bits are dropped here, so Ctrl+E finds the same row as E.
    const bool shift = (mods & GLFW_MOD_SHIFT) != 0;
    for (const KeyBinding& key : KeyTable()) {
        // For a row that is not kEither, the test asks whether "needs Shift" equals "Shift is
        // held". Plain m fails the kWith row (true against false) and matches the kWithout row
        // (false against false).
        if (key.code == code && (exercise || !key.exerciseOnly) &&
            (key.shift == KeyShift::kEither || (key.shift == KeyShift::kWith) == shift)) {
            return &key;
        }
    }
    return nullptr;
}

std::string KeysOfParameter(const std::string& parameter) {
    std::string keys;
    for (const KeyBinding& key : KeyTable()) {
        if (key.parameter != nullptr && key.parameter == parameter) {
            // The plain name wins over the button's symbol, so camera.azimuth gives "left, right"
            // instead of two arrows, and view.meshResolution gives "M, m".
            keys += std::string(keys.empty() ? "" : ", ") +
                    (key.written != nullptr ? key.written : key.shown);
        }
    }
    return keys;
}

// Keys in a row that do one thing in two directions share their words: "'[' and ']' to ...".
std::string AddedKeysText(bool exercise) {
    std::string text;
    // The last row that was named, not the last one visited: rows skipped below leave it alone, so
    // keys with equal words still merge when only skipped rows lie between them.
    const KeyBinding* before = nullptr;
    for (const KeyBinding& key : KeyTable()) {
        if (key.added == nullptr || (key.exerciseOnly && !exercise)) {
            continue;
        }
        if (before != nullptr && SameText(before->added, key.added)) {
            text += " and " + NameInBanner(key.shown);
        } else {
            if (before != nullptr) {
                // The words follow their keys, so a group is closed only when a key with other
                // words turns up: "'['" and "']'" are both written before "to move the divider".
                text += std::string(" ") + before->added + ", ";
            }
            text += NameInBanner(key.shown);
        }
        before = &key;
    }
    // The last group has no successor to close it, so its words are added here. When no row was
    // named, the result is empty and the null pointer is not followed.
    return before == nullptr ? "" : "Press " + text + " " + before->added + ".\n";
}
