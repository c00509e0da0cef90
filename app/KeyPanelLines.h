// The lines of a panel of keys (the page's, web/page-panel.js): each names the parameter table
// entry its keys change, and the keys as the panel shows them and as GLFW codes them, so that
// the panel keeps no list of its own. Two keys share a line when they move one value both ways.
#pragma once

#include <vector>

// One key of a line: as its button shows it ("E", "Home", an arrow), and as the key callback
// (Controls.cpp) receives it.
struct PanelKey {
    const char* shown;
    int code;      // GLFW_KEY_...
    int mods = 0;  // GLFW_MOD_...
};

// How a line shows its entry's value. A switch: its texts for on and off, and which of them
// is greyed; a number: its digits after the point, or its significant digits (-1: unused),
// with a sign always or not. A choice shows its option's label, an integer its value.
struct PanelShown {
    const char* on = "on";
    const char* off = "off";
    bool greyedWhenOn = false;
    int digits = -1;
    int significantDigits = -1;
    bool sign = false;
};

struct KeyPanelLine {
    const char* parameter;  // the entry: "light1.on"
    const char* label;      // the line's label; nullptr: the entry's group ("Light 1 (left)")
    const char* state;      // the short name the page gives the line's value: "light1"
    std::vector<PanelKey> keys;
    PanelShown shown = {};
};

// The lines in the order the panel shows them; each names an entry of the table.
const std::vector<KeyPanelLine>& KeyPanelLines();
