// Parsing, clamping and formatting of parameter values.
#include "app/ParameterText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/MathConstants.h"

namespace {

// Six significant digits: 0.1 shows as 0.1, and 0.25 + 30 steps of 0.01 as 0.55.
constexpr int kShownDigits = 6;

std::string Lowered(const std::string& text) {
    std::string lowered = text;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// The words of `text`, split at spaces and commas.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// One number that is the whole word; refuses NaN, infinities and numbers beyond a double.
bool ReadNumber(const std::string& word, double* number, std::string* problem) {
    errno = 0;
    char* end = nullptr;
    const double d = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0') {
        *problem = "is not a number";
        return false;
    }
    if (!std::isfinite(d) || (errno == ERANGE && std::fabs(d) > 1.0)) {
        *problem = "is not a finite number";
        return false;
    }
    *number = d;  // an underflow reads as 0 or a tiny number, which is fine
    return true;
}

ParsedValue ParseSwitch(const std::string& text) {
    ParsedValue parsed;
    const std::vector<std::string> words = Words(text);
    const std::string word = words.size() == 1 ? Lowered(words[0]) : "";
    if (word == "on" || word == "true" || word == "1") {
        parsed.value.v[0] = 1.0;
    } else if (word == "off" || word == "false" || word == "0") {
        parsed.value.v[0] = 0.0;
    } else {
        parsed.problem = "is neither on nor off";
        return parsed;
    }
    parsed.ok = true;
    return parsed;
}

}  // namespace

int ComponentCount(ParameterKind kind) {
    return kind == ParameterKind::kColour || kind == ParameterKind::kPosition ||
                   kind == ParameterKind::kDirection
               ? 3
               : 1;
}

std::string ValueProblem(const ParameterValue& value, ParameterKind kind) {
    const double* v = value.v;
    for (int i = 0; i < ComponentCount(kind); ++i) {
        if (!std::isfinite(v[i])) {
            return "is not a finite number";
        }
    }
    if (kind == ParameterKind::kDirection && v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0) {
        return "has no direction";  // a direction of length 0 cannot be normalised
    }
    return "";
}

ParsedValue ParseParameterText(const std::string& text, ParameterKind kind) {
    if (kind == ParameterKind::kSwitch) {
        return ParseSwitch(text);
    }
    ParsedValue parsed;
    const std::vector<std::string> words = Words(text);
    const int n = ComponentCount(kind);
    if (static_cast<int>(words.size()) != n) {
        parsed.problem = n == 1 ? "is not one number" : "is not three numbers";
        return parsed;
    }
    for (int i = 0; i < n; ++i) {
        if (!ReadNumber(words[i], &parsed.value.v[i], &parsed.problem)) {
            return parsed;
        }
    }
    parsed.problem = ValueProblem(parsed.value, kind);
    parsed.ok = parsed.problem.empty();
    return parsed;
}

ParameterValue ClampParameterValue(const ParameterValue& value, ParameterKind kind,
                                   const ParameterRange& range, bool* clamped) {
    ParameterValue result = value;
    bool moved = false;
    for (int i = 0; i < ComponentCount(kind); ++i) {
        double& c = result.v[i];
        if (kind == ParameterKind::kInteger) {
            c = std::round(c);
        }
        const double inside = std::min(std::max(c, range.minimum), range.maximum);
        moved = moved || inside != c;
        c = inside;
    }
    if (clamped != nullptr) {
        *clamped = moved;
    }
    return result;
}

std::string FormatExactNumber(double number) {
    char buffer[32];
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, number);
        if (std::strtod(buffer, nullptr) == number) {
            break;
        }
    }
    return buffer;
}

std::string FormatParameterValue(const ParameterValue& value, ParameterKind kind) {
    if (kind == ParameterKind::kSwitch) {
        return value.v[0] != 0.0 ? "on" : "off";
    }
    std::string text;
    for (int i = 0; i < ComponentCount(kind); ++i) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.*g", kShownDigits, value.v[i]);
        text += (i > 0 ? " " : "") + std::string(buffer);
    }
    return text;
}

double CosineOfDegrees(double degrees) {
    return std::cos(degrees * kPi / 180.0);
}

double DegreesOfCosine(double cosine) {
    return std::acos(std::min(std::max(cosine, -1.0), 1.0)) * 180.0 / kPi;
}
