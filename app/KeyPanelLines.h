// The lines of a panel of keys (the page's, web/page-panel.js), made from the key table
// (KeyTable.h): each names the parameter table entry its keys change, and the keys as the
// panel shows them and as GLFW codes them, so that the panel keeps no list of its own. Two
// keys share a line when they move one value both ways.
#pragma once

#include <vector>

#include "app/KeyTable.h"

// One key of a line: as its button shows it ("E", "Home", an arrow), and as the key callback
// (Controls.cpp) receives it.
struct PanelKey {
    const char* shown;
    int code;      // GLFW_KEY_...
    int mods = 0;  // GLFW_MOD_...
};

struct KeyPanelLine {
    const char* parameter;  // the entry: "light1.on"; the page names the line's value by it
    const char* label;      // the line's label; nullptr: the entry's group ("Light 1 (left)")
    std::vector<PanelKey> keys;
    PanelShown shown = {};
};

// The lines in the order the panel shows them; each names an entry of the table.
const std::vector<KeyPanelLine>& KeyPanelLines();
