// WebJson: JSON texts for the page.
#include "web/WebJson.h"

#include <cstdio>

// Builds JSON text by appending: the list writer sends free text through the quoting function,
// while line numbers and the two severity words need no escaping.
std::string JsonQuoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            // UTF-8 bytes from 0x80 up pass unchanged; without the unsigned cast above, a signed
            // char would take them for control characters.
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string JsonOfDiagnostics(const std::vector<GlslDiagnostic>& diagnostics) {
    std::string list;
    for (const GlslDiagnostic& d : diagnostics) {
        const bool warning = d.severity == GlslDiagnostic::Severity::Warning;
        list += std::string(list.empty() ? "" : ",") + "{\"file\":" + JsonQuoted(d.file) +
                ",\"line\":" + std::to_string(d.line) + ",\"severity\":\"" +
                (warning ? "warning" : "error") + "\",\"message\":" + JsonQuoted(d.message) +
                ",\"block\":" + JsonQuoted(d.block) + "}";
    }
    return "[" + list + "]";
}
