// WebParameters: the parameter table (app/ParameterTable.h) as the page reads and writes it,
// for its parameter panel (web/page-params.js), its panel of keys (web/page-panel.js) and its
// link to the view (web/page-link.js).
//
// Each function returns its text in one buffer of this file, valid until the next call: the
// page copies it at once (Module.ccall with the return type 'string'). Every write ends with
// the page told that the state changed (ShowStateOnPage), so both panels show what was
// written, whichever panel or key wrote it.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/KeyPanelLines.h"
#include "app/ParameterTable.h"
#include "app/scene/SplitView.h"
#include "app/ViewLink.h"
#include "shader/GlShaderMgr.h"  // maxSourceBytes
#include "common/Assert.h"
#include "web/WebJson.h"
#include "web/WebPlatform.h"

namespace {

std::string answer;  // what the last call returned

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

// The components of `value`, as a JSON array.
std::string Components(const ParameterValue& value, ParameterKind kind) {
    std::string text;
    for (int i = 0; i < ComponentCount(kind); ++i) {
        text += (i > 0 ? "," : "") + FormatExactNumber(value.v[i]);
    }
    return text;
}

const char* Answer(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

// A choice's options as a JSON array of {name, label}.
std::string Options(const ParameterOptions& options) {
    std::string json;
    for (const ParameterOption& option : options) {
        json += std::string(json.empty() ? "" : ",") + "{\"name\":" + JsonQuoted(option.name) +
                ",\"label\":" + JsonQuoted(option.label) + "}";
    }
    return "[" + json + "]";
}

// The panel of keys as a JSON array of {parameter, label, keys: [{shown, code, mods}],
// shown: {on, off, greyedWhenOn, digits, significantDigits, sign}}; a line without a label of
// its own has its entry's group.
std::string KeyLines() {
    const auto boolean = [](bool b) { return b ? "true" : "false"; };
    std::string json;
    for (const KeyPanelLine& line : KeyPanelLines()) {
        const int index = FindParameter(line.parameter);
        PH_ASSERT("WebParameters", index >= 0);
        std::string keys;
        for (const PanelKey& key : line.keys) {
            keys += std::string(keys.empty() ? "" : ",") + "{\"shown\":" + JsonQuoted(key.shown) +
                    ",\"code\":" + std::to_string(key.code) +
                    ",\"mods\":" + std::to_string(key.mods) + "}";
        }
        const PanelShown& shown = line.shown;
        json += std::string(json.empty() ? "" : ",") +
                "{\"parameter\":" + JsonQuoted(line.parameter) + ",\"label\":" +
                JsonQuoted(line.label != nullptr ? line.label : GetParameterInfo(index).group) +
                ",\"keys\":[" + keys + "],\"shown\":{\"on\":" + JsonQuoted(shown.on) +
                ",\"off\":" + JsonQuoted(shown.off) +
                ",\"greyedWhenOn\":" + boolean(shown.greyedWhenOn) +
                ",\"digits\":" + std::to_string(shown.digits) +
                ",\"significantDigits\":" + std::to_string(shown.significantDigits) +
                ",\"sign\":" + boolean(shown.sign) + "}}";
    }
    return "[" + json + "]";
}

}  // namespace

extern "C" {

// The table, as the page builds its panel from it: {"parameters": [{name, group, label, unit,
// kind, min, max, step, start, and a choice's options: [{name, label}] by index}],
// "shadingModel": the name of the entry of the shading model, "probeLink": the name of the
// link's pair of the probe (app/ViewLink.h), "splitGrabColumns": how near the split view's
// divider a press takes hold of it (app/scene/SplitView.h), "keyLines": the panel of keys
// (KeyLines above), "textLimits": {maxLength: the
// longest text a value is read from, quotedLength: the most of it a message repeats,
// glslFileBytes: the most bytes (UTF-8) one GLSL file may hold, as the shader manager reads it}}.
EMSCRIPTEN_KEEPALIVE const char* PhongWebParameterTable() {
    std::string json = "{\"parameters\":[";
    for (int i = 0; i < ParameterCount(); ++i) {
        const ParameterInfo& info = GetParameterInfo(i);
        json += std::string(i > 0 ? "," : "") + "{\"name\":" + JsonQuoted(info.name) +
                ",\"group\":" + JsonQuoted(info.group) + ",\"label\":" + JsonQuoted(info.label) +
                ",\"unit\":" + JsonQuoted(info.unit) + ",\"kind\":\"" + KindName(info.kind) +
                "\",\"min\":" + FormatExactNumber(info.range.minimum) +
                ",\"max\":" + FormatExactNumber(info.range.maximum) +
                ",\"step\":" + FormatExactNumber(info.step) + ",\"start\":[" +
                Components(GetParameterStartValue(i), info.kind) + "]" +
                (info.options.empty() ? "" : ",\"options\":" + Options(info.options)) + "}";
    }
    return Answer(json + "],\"shadingModel\":" + JsonQuoted(shadingModelParameter) +
                  ",\"probeLink\":" + JsonQuoted(probeLinkName) + ",\"splitGrabColumns\":" +
                  std::to_string(splitGrabColumns) + ",\"keyLines\":" + KeyLines() +
                  ",\"textLimits\":{\"maxLength\":" + std::to_string(kMaxParameterTextLength) +
                  ",\"quotedLength\":" + std::to_string(kQuotedParameterTextLength) +
                  ",\"glslFileBytes\":" + std::to_string(GlShaderMgr::maxSourceBytes) + "}}");
}

// The current values, in the table's order: {"values": [[components]], "texts": [as a student
// reads them: a choice as its option's name]}.
EMSCRIPTEN_KEEPALIVE const char* PhongWebParameterValues() {
    std::string values;
    std::string texts;
    for (int i = 0; i < ParameterCount(); ++i) {
        const char* comma = i > 0 ? "," : "";
        values += comma + ("[" + Components(GetParameterValue(i), GetParameterInfo(i).kind) + "]");
        texts += comma + JsonQuoted(GetParameterText(i));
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
                  ",\"message\":" + JsonQuoted(result.message) + "}");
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
    if (std::string(name) == probeLinkName) {
        PicturePoint point;
        return Answer(ReadProbeLinkValue(text, point));
    }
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
        return Answer("is outside " + FormatExactNumber(info.range.minimum) + " to " +
                      FormatExactNumber(info.range.maximum));
    }
    return Answer("");
}

// The state as a link's fragment (app/ViewLink.h).
EMSCRIPTEN_KEEPALIVE const char* PhongWebLinkState() {
    return Answer(ViewLinkFragment());
}

}  // extern "C"
