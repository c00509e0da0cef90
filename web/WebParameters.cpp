// WebParameters: the parameter table (app/ParameterTable.h) as the page reads and writes it,
// for its parameter panel (web/page-params.js) and its link to the view (web/page-link.js).
//
// Each function returns its text in one buffer of this file, valid until the next call: the
// page copies it at once (Module.ccall with the return type 'string'). Every write ends with
// the page's state sent again (ShowStateOnPage), so both panels show what was written,
// whichever panel or key wrote it.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ParameterTable.h"
#include "web/WebPlatform.h"

namespace {

std::string answer;  // what the last call returned

// `text` as a JSON string, quotes included.
std::string Quoted(const std::string& text) {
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
            quoted += c;
        }
    }
    return quoted + "\"";
}

const char* KindName(ParameterKind kind) {
    switch (kind) {
        case ParameterKind::kSwitch: return "switch";
        case ParameterKind::kInteger: return "integer";
        case ParameterKind::kNumber: return "number";
        case ParameterKind::kColour: return "colour";
        case ParameterKind::kPosition: return "position";
        case ParameterKind::kDirection: return "direction";
        case ParameterKind::kChoice: return "choice";
    }
    return "number";
}

// As few digits as give the double back when read: 0.3 as "0.3", not "0.29999999999999999".
std::string Exact(double number) {
    char buffer[32];
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, number);
        if (std::strtod(buffer, nullptr) == number) {
            break;
        }
    }
    return buffer;
}

// The components of `value`, as a JSON array or, in a link, apart by commas.
std::string Components(const ParameterValue& value, ParameterKind kind, const char* separator) {
    std::string text;
    for (int i = 0; i < ComponentCount(kind); ++i) {
        text += (i > 0 ? separator : "") + Exact(value.v[i]);
    }
    return text;
}

bool SameValue(const ParameterValue& a, const ParameterValue& b, ParameterKind kind) {
    for (int i = 0; i < ComponentCount(kind); ++i) {
        if (a.v[i] != b.v[i]) {
            return false;
        }
    }
    return true;
}

const char* Answer(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

// A choice's options as a JSON array of {name, label}.
std::string Options(const ParameterOptions& options) {
    std::string json;
    for (const ParameterOption& option : options) {
        json += std::string(json.empty() ? "" : ",") + "{\"name\":" + Quoted(option.name) +
                ",\"label\":" + Quoted(option.label) + "}";
    }
    return "[" + json + "]";
}

}  // namespace

extern "C" {

// The table, as the page builds its panel from it: {"parameters": [{name, group, label, unit,
// kind, min, max, step, start, and a choice's options: [{name, label}] by index}],
// "shadingModel": the name of the entry of the shading model, "textLimits": {maxLength: the
// longest text a value is read from, quotedLength: the most of it a message repeats}}.
EMSCRIPTEN_KEEPALIVE const char* PhongWebParameterTable() {
    std::string json = "{\"parameters\":[";
    for (int i = 0; i < ParameterCount(); ++i) {
        const ParameterInfo& info = GetParameterInfo(i);
        json += std::string(i > 0 ? "," : "") + "{\"name\":" + Quoted(info.name) +
                ",\"group\":" + Quoted(info.group) + ",\"label\":" + Quoted(info.label) +
                ",\"unit\":" + Quoted(info.unit) + ",\"kind\":\"" + KindName(info.kind) +
                "\",\"min\":" + Exact(info.range.minimum) +
                ",\"max\":" + Exact(info.range.maximum) + ",\"step\":" + Exact(info.step) +
                ",\"start\":[" + Components(GetParameterStartValue(i), info.kind, ",") + "]" +
                (info.options.empty() ? "" : ",\"options\":" + Options(info.options)) + "}";
    }
    return Answer(json + "],\"shadingModel\":" + Quoted(shadingModelParameter) +
                  ",\"textLimits\":{\"maxLength\":" + std::to_string(kMaxParameterTextLength) +
                  ",\"quotedLength\":" + std::to_string(kQuotedParameterTextLength) + "}}");
}

// The current values, in the table's order: {"values": [[components]], "texts": [as a student
// reads them: a choice as its option's name]}.
EMSCRIPTEN_KEEPALIVE const char* PhongWebParameterValues() {
    std::string values;
    std::string texts;
    for (int i = 0; i < ParameterCount(); ++i) {
        const char* comma = i > 0 ? "," : "";
        values +=
            comma + ("[" + Components(GetParameterValue(i), GetParameterInfo(i).kind, ",") + "]");
        texts += comma + Quoted(GetParameterText(i));
    }
    return Answer("{\"values\":[" + values + "],\"texts\":[" + texts + "]}");
}

// Writes `text` to the entry called `name` by the table's rules: {"accepted", "clamped",
// "message"}, the message being the table's note or refusal ("" when there is neither).
EMSCRIPTEN_KEEPALIVE const char* PhongWebSetParameter(const char* name, const char* text) {
    const ParameterResult result = SetParameterByName(name, text);
    ShowStateOnPage();
    return Answer(std::string("{\"accepted\":") + (result.accepted ? "true" : "false") +
                  ",\"clamped\":" + (result.clamped ? "true" : "false") +
                  ",\"message\":" + Quoted(result.message) + "}");
}

EMSCRIPTEN_KEEPALIVE void PhongWebResetParameter(const char* name) {
    const int index = FindParameter(name);
    if (index >= 0) {
        ResetParameter(index);
        ShowStateOnPage();
    }
}

EMSCRIPTEN_KEEPALIVE void PhongWebResetAllParameters() {
    ResetAllParameters();
    ShowStateOnPage();
}

// Why `text` cannot be the value of `name` in a link ("" when it can), without writing it: a
// link's value must be one the table takes as it is, so out of range is refused, not clamped.
EMSCRIPTEN_KEEPALIVE const char* PhongWebCheckLinkValue(const char* name, const char* text) {
    const int index = FindParameter(name);
    if (index < 0) {
        return Answer("is not a parameter");
    }
    const ParameterInfo& info = GetParameterInfo(index);
    const ParsedValue parsed = ParseParameterText(text, info.kind, info.options);
    if (!parsed.ok) {
        return Answer(parsed.problem);
    }
    if (info.kind == ParameterKind::kInteger &&
        parsed.value.v[0] != std::round(parsed.value.v[0])) {
        return Answer("is not a whole number");
    }
    bool clamped = false;
    ClampParameterValue(parsed.value, info.kind, info.range, &clamped);
    if (clamped) {
        return Answer("is outside " + Exact(info.range.minimum) + " to " +
                      Exact(info.range.maximum));
    }
    return Answer("");
}

// The state as a link's fragment: name=value for every entry that differs from its start
// value, with every digit (a switch as on or off, a choice as its option's name), apart by
// '&'. The names and the values use only letters, digits and . , + -, which an address keeps
// as they are.
EMSCRIPTEN_KEEPALIVE const char* PhongWebLinkState() {
    std::string link;
    for (int i = 0; i < ParameterCount(); ++i) {
        const ParameterInfo& info = GetParameterInfo(i);
        const ParameterValue value = GetParameterValue(i);
        if (SameValue(value, GetParameterStartValue(i), info.kind)) {
            continue;
        }
        const bool named =
            info.kind == ParameterKind::kSwitch || info.kind == ParameterKind::kChoice;
        const std::string text = named ? GetParameterText(i) : Components(value, info.kind, ",");
        link += (link.empty() ? "" : "&") + info.name + "=" + text;
    }
    return Answer(link);
}

}  // extern "C"
