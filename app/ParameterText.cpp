// Parsing, clamping and formatting of parameter values.
#include "app/ParameterText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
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

// The characters of a UTF-8 text: its bytes but those that continue a character.
std::size_t CharacterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Whether `word` is a decimal number as a student writes one: an optional sign, digits with
// at most one decimal point among or around them, and an optional exponent ("-.5", "3e-2").
// strtod alone would take more: hexadecimal ("0x10"), "inf", "nan".
bool IsDecimal(const std::string& word) {
    std::size_t i = 0;
    const std::size_t n = word.size();
    if (i < n && (word[i] == '+' || word[i] == '-')) {
        ++i;
    }
    bool digits = false;
    while (i < n && IsDigit(word[i])) {
        ++i;
        digits = true;
    }
    if (i < n && word[i] == '.') {
        ++i;
        while (i < n && IsDigit(word[i])) {
            ++i;
            digits = true;
        }
    }
    if (!digits) {
        return false;
    }
    if (i < n && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < n && (word[i] == '+' || word[i] == '-')) {
            ++i;
        }
        const std::size_t exponent = i;
        while (i < n && IsDigit(word[i])) {
            ++i;
        }
        if (i == exponent) {
            return false;
        }
    }
    return i == n;
}

// Why a word that is not decimal is refused: NaN and infinities as such, hexadecimal as such.
std::string NotDecimalProblem(const std::string& word) {
    std::string body = Lowered(word);
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        body.erase(0, 1);
    }
    if (body == "inf" || body == "infinity" || body.rfind("nan", 0) == 0) {
        return "is not a finite number";
    }
    if (body.rfind("0x", 0) == 0) {
        return "is not a decimal number";
    }
    return "is not a number";
}

// One decimal number that is the whole word; refuses NaN, infinities and numbers beyond a
// double.
bool ReadNumber(const std::string& word, double* number, std::string* problem) {
    if (!IsDecimal(word)) {
        *problem = NotDecimalProblem(word);
        return false;
    }
    errno = 0;
    const double d = std::strtod(word.c_str(), nullptr);
    if (!std::isfinite(d) || (errno == ERANGE && std::fabs(d) > 1.0)) {
        *problem = "is not a finite number";
        return false;
    }
    *number = d;  // an underflow reads as 0 or a tiny number, which is fine
    return true;
}

// Whether a comma in `text` can only be a decimal comma: one between two digits ("0,5") in a
// text that is one number, or whose numbers are also apart by spaces alone ("0,5 1"), or that
// gives more or fewer numbers than the kind has. "0,0,-1" is three numbers apart by commas.
bool HasDecimalComma(const std::string& text, int components, std::size_t wordCount) {
    bool commaInNumber = false;
    bool spacesApart = false;  // a gap of spaces with no comma beside it, between two words
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        commaInNumber =
            commaInNumber || (text[i] == ',' && IsDigit(text[i - 1]) && IsDigit(text[i + 1]));
    }
    for (std::size_t i = 0; i < text.size();) {
        if (!std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        spacesApart = spacesApart ||
                      (begin > 0 && i < text.size() && text[begin - 1] != ',' && text[i] != ',');
    }
    return commaInNumber &&
           (components == 1 || spacesApart || static_cast<int>(wordCount) != components);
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

ParsedValue ParseChoice(const std::string& text, const ParameterOptions& options) {
    ParsedValue parsed;
    const std::vector<std::string> words = Words(text);
    const std::string word = words.size() == 1 ? Lowered(words[0]) : "";
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (word == Lowered(options[i].name)) {
            parsed.value.v[0] = static_cast<double>(i);
            parsed.ok = true;
            return parsed;
        }
    }
    parsed.problem = "is not one of";
    for (std::size_t i = 0; i < options.size(); ++i) {
        parsed.problem += (i > 0 ? ", " : " ") + options[i].name;
    }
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
    if (kind == ParameterKind::kDirection) {
        if (v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0) {
            return "has no direction";
        }
        // A squared length below the smallest normal double has lost its digits, or all of
        // them (1e-200 squared is 0), and the view's turn before Vector3::Normalize can take
        // the rest: such a direction cannot be normalised to a finite one.
        if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < std::numeric_limits<double>::min()) {
            return "is too short to have a direction";
        }
    }
    return "";
}

ParsedValue ParseParameterText(const std::string& text, ParameterKind kind,
                               const ParameterOptions& options) {
    ParsedValue parsed;
    if (CharacterCount(text) > kMaxParameterTextLength) {
        parsed.problem =
            "is longer than " + std::to_string(kMaxParameterTextLength) + " characters";
        return parsed;
    }
    if (text.find('\0') != std::string::npos) {
        parsed.problem = "has a NUL character in it";
        return parsed;
    }
    if (kind == ParameterKind::kSwitch) {
        return ParseSwitch(text);
    }
    if (kind == ParameterKind::kChoice) {
        return ParseChoice(text, options);
    }
    const std::vector<std::string> words = Words(text);
    const int n = ComponentCount(kind);
    if (HasDecimalComma(text, n, words.size())) {
        parsed.problem = "has a decimal comma where a decimal point belongs (0.5, not 0,5)";
        return parsed;
    }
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
        if (kind == ParameterKind::kInteger || kind == ParameterKind::kChoice) {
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

std::string QuoteParameterText(const std::string& text) {
    std::size_t end = std::min(text.size(), kQuotedParameterTextLength);
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;  // not into a character of several bytes
    }
    std::string quoted = "\"";
    for (std::size_t i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            quoted += escape;
        } else {
            quoted += text[i];
        }
    }
    return quoted + (end < text.size() ? "...\"" : "\"");
}

std::string FormatParameterValue(const ParameterValue& value, ParameterKind kind,
                                 const ParameterOptions& options) {
    if (kind == ParameterKind::kSwitch) {
        return value.v[0] != 0.0 ? "on" : "off";
    }
    const double index = value.v[0];
    if (kind == ParameterKind::kChoice && index >= 0.0 &&
        index < static_cast<double>(options.size())) {
        return options[static_cast<std::size_t>(index)].name;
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
