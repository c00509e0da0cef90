// The pairs of a view's fragment, checked against the parameter table.
#include "app/exercise/ViewFragment.h"

#include <algorithm>
#include <set>

#include "app/ParameterTable.h"

namespace {

// Range ends are plain doubles, so each is wrapped in a value and formatted as a number, whatever
// the kind of the parameter.
std::string FormatRangeEnd(double end) {
    ParameterValue value;
    value.v[0] = end;
    return FormatParameterValue(value, ParameterKind::kNumber, {});
}

}  // namespace

bool ReadViewFragment(const std::string& fragment, std::vector<ViewPair>& pairs,
                      std::string& problem) {
    // Pairs are added as they are accepted, so after a fault the list holds those before it; only
    // a true result makes it complete.
    pairs.clear();
    // Just one '&' is taken off: "a=1&&" leaves "a=1&", whose empty last pair is refused below. A
    // lone "&" counts as the start view.
    const std::string body = !fragment.empty() && fragment.back() == '&'
                                 ? fragment.substr(0, fragment.size() - 1)
                                 : fragment;
    if (body.empty()) {
        return true;  // the start view
    }
    std::set<std::string> seen;
    std::size_t begin = 0;
    // The <= lets an empty pair after a final '&' be seen and refused. After the last pair `end`
    // is body.size(), so `begin` becomes one more and the loop ends.
    while (begin <= body.size()) {
        // With no further '&' find gives npos, which std::min turns into the end of the body.
        const std::size_t end = std::min(body.find('&', begin), body.size());
        const std::string pair = body.substr(begin, end - begin);
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0) {
            problem = QuoteParameterText(pair) + " is not name=value";
            return false;
        }
        const std::string name = pair.substr(0, equals);
        // The split is at the first '=', so any later one belongs to the value, and "name=" passes
        // an empty text on to the parser.
        const std::string value = pair.substr(equals + 1);
        const int index = FindParameter(name);
        if (index < 0) {
            problem = QuoteParameterText(name) + " is not a parameter";
            return false;
        }
        if (!seen.insert(name).second) {
            problem = name + " is given twice";
            return false;
        }
        const ParameterInfo& info = GetParameterInfo(index);
        const ParsedValue parsed = ParseParameterText(value, info.kind, info.options);
        if (!parsed.ok) {
            problem = name + "=" + QuoteParameterText(value) + " " + parsed.problem;
            return false;
        }
        // The table would clamp it with a note: a view says what it shows, so it is refused.
        bool clamped = false;
        // The clamped value is ignored; the call is made for its flag alone.
        ClampParameterValue(parsed.value, info.kind, info.range, &clamped);
        if (clamped) {
            problem = name + "=" + QuoteParameterText(value) + " is outside its range, " +
                      FormatRangeEnd(info.range.minimum) + " to " +
                      FormatRangeEnd(info.range.maximum);
            return false;
        }
        // The text is kept, not the parsed value, because PutView hands it to SetParameterByName,
        // which takes text.
        pairs.emplace_back(name, value);
        begin = end + 1;
    }
    return true;
}
