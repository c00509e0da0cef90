// The demo's view as the fragment of a link (see ViewLink.h).
#include "app/ViewLink.h"

#include "app/DemoGlobals.h"
#include "app/ParameterTable.h"

namespace {

bool SameValue(const ParameterValue& a, const ParameterValue& b, ParameterKind kind) {
    for (int i = 0; i < ComponentCount(kind); ++i) {
        if (a.v[i] != b.v[i]) {
            return false;
        }
    }
    return true;
}

std::string LinkValue(const ParameterValue& value, ParameterKind kind) {
    if (kind == ParameterKind::kSwitch) {
        return FormatParameterValue(value, kind);
    }
    std::string text;
    for (int i = 0; i < ComponentCount(kind); ++i) {
        text += (i > 0 ? "," : "") + FormatExactNumber(value.v[i]);
    }
    return text;
}

}  // namespace

std::string ViewLinkFragment() {
    std::string link;
    for (int i = 0; i < ParameterCount(); ++i) {
        const ParameterInfo& info = GetParameterInfo(i);
        const ParameterValue value = GetParameterValue(i);
        if (!SameValue(value, GetParameterStartValue(i), info.kind)) {
            link += (link.empty() ? "" : "&") + info.name + "=" + LinkValue(value, info.kind);
        }
    }
    if (shadingModel != 0) {
        link += (link.empty() ? "" : "&") + std::string("shading=") + std::to_string(shadingModel);
    }
    return link;
}
