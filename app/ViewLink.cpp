// The demo's view as the fragment of a link (see ViewLink.h).
#include "app/ViewLink.h"

#include <cstdio>
#include <cstdlib>

#include "app/scene/DemoGlobals.h"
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

// Whether the entry holds its value as a float, or is drawn with it as a float only: then a
// link's text need only give back that float. The clock reaches the shaders as a float, and
// only adds steps otherwise: twelve steps of 0.01 from 0.01 make 0.13000000000000198, which
// draws as 0.13 does, and a link says 0.13.
bool SinglePrecision(const ParameterInfo& info) {
    return (info.member.single != nullptr && !info.degreesOfCosine) ||
           info.member.real == &animationClock;
}

// A number of a link: as few digits as give the value back as the entry takes it.
std::string LinkNumber(double number, bool single) {
    if (!single) {
        return FormatExactNumber(number);
    }
    char buffer[32];
    for (int digits = 1; digits <= 9; ++digits) {  // 9 digits give back any float
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, number);
        if (static_cast<float>(std::strtod(buffer, nullptr)) == static_cast<float>(number)) {
            break;
        }
    }
    return buffer;
}

// Entry `index`'s value as a link writes it: a switch as on or off, a choice as its option's
// name, numbers apart by commas.
std::string LinkValue(int index) {
    const ParameterInfo& info = GetParameterInfo(index);
    if (info.kind == ParameterKind::kSwitch || info.kind == ParameterKind::kChoice) {
        return GetParameterText(index);
    }
    const ParameterValue value = GetParameterValue(index);
    std::string text;
    for (int i = 0; i < ComponentCount(info.kind); ++i) {
        text += (i > 0 ? "," : "") + LinkNumber(value.v[i], SinglePrecision(info));
    }
    return text;
}

// A coordinate of the probe's point in at most four decimals: a ten-thousandth of the 4:3
// rectangle is less than half a pixel of any window up to 10,000 pixels wide.
std::string ProbeNumber(double number) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", number);
    std::string text = buffer;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

}  // namespace

const char* const probeLinkName = "probe";

std::string ViewLinkFragment() {
    std::string link;
    for (int i = 0; i < ParameterCount(); ++i) {
        const ParameterInfo& info = GetParameterInfo(i);
        if (!SameValue(GetParameterValue(i), GetParameterStartValue(i), info.kind)) {
            link += (link.empty() ? "" : "&") + info.name + "=" + LinkValue(i);
        }
    }
    if (probeOn) {
        link += (link.empty() ? "" : "&") + std::string(probeLinkName) + "=" +
                ProbeNumber(probePoint.x) + "," + ProbeNumber(probePoint.y);
    }
    return link;
}

std::string ReadProbeLinkValue(const std::string& text, PicturePoint& point) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) {
        return "is not two numbers apart by a comma";
    }
    double xy[2];
    const std::string parts[2] = {text.substr(0, comma), text.substr(comma + 1)};
    for (int i = 0; i < 2; ++i) {
        const ParsedValue parsed = ParseParameterText(parts[i], ParameterKind::kNumber);
        if (!parsed.ok) {
            return parsed.problem;
        }
        xy[i] = parsed.value.v[0];
        if (xy[i] < kProbeLinkLowest || xy[i] > kProbeLinkHighest) {
            return "is outside " + FormatExactNumber(kProbeLinkLowest) + " to " +
                   FormatExactNumber(kProbeLinkHighest);
        }
    }
    point.x = xy[0];
    point.y = xy[1];
    return "";
}
