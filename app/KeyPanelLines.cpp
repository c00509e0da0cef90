// The panel of keys: the key table's keys gathered into lines, one line per entry.
#include "app/KeyPanelLines.h"

#include <GLFW/glfw3.h>

#include <cstring>

namespace {

// A key that needs Shift is sent with it; the others without.
PanelKey KeyOnPanel(const KeyBinding& key) {
    return {key.shown, key.code, key.shift == KeyShift::kWith ? GLFW_MOD_SHIFT : 0};
}

std::vector<KeyPanelLine> GatherLines() {
    std::vector<KeyPanelLine> lines;
    for (const KeyBinding& key : KeyTable()) {
        if (key.panel.starts) {
            lines.push_back({key.parameter, key.panel.label, {KeyOnPanel(key)}, key.panel.shown});
            continue;
        }
        for (KeyPanelLine& line : lines) {
            if (key.parameter != nullptr && std::strcmp(line.parameter, key.parameter) == 0) {
                line.keys.push_back(KeyOnPanel(key));
            }
        }
    }
    return lines;
}

}  // namespace

const std::vector<KeyPanelLine>& KeyPanelLines() {
    static const std::vector<KeyPanelLine> lines = GatherLines();
    return lines;
}
