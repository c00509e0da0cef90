// The parameter table's values as a student types and reads them: parsing, the range rule
// and the formats, computed without OpenGL.
//
// A value is one number (a switch is 0 or 1, an integer a whole number, a choice the index of
// its option) or three (a colour's r, g, b; a vector's x, y, z), in the unit the table shows,
// which may differ from the unit the member stores (the spotlight's cut-off is shown in
// degrees and stored as a cosine).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class ParameterKind {
    kSwitch,     // on or off
    kInteger,    // a whole number
    kNumber,     // one real number
    kColour,     // r, g, b
    kPosition,   // x, y, z
    kDirection,  // x, y, z, long enough to be normalised
    kChoice,     // one of a few named options
};

// One option of a choice: its name, as it is typed and as a link carries it ("blinn-phong"),
// and its label, as the panels show it ("per pixel, halfway vector").
struct ParameterOption {
    std::string name;
    std::string label;
};
using ParameterOptions = std::vector<ParameterOption>;

// The longest text a value is read from: far longer than any value's text (three numbers of
// 17 digits with their exponents), short enough that a message may name what was refused.
constexpr std::size_t kMaxParameterTextLength = 256;
// The most of a refused text that a message repeats.
constexpr std::size_t kQuotedParameterTextLength = 40;

// The bounds of every component, in the shown unit.
struct ParameterRange {
    double minimum;
    double maximum;
};

struct ParameterValue {
    double v[3] = {0.0, 0.0, 0.0};  // only v[0] for one-number kinds
};

// 1 for a switch, an integer, a number or a choice; 3 for a colour, a position or a direction.
int ComponentCount(ParameterKind kind);

// Why `value` cannot be a value of `kind` ("is not a finite number", "has no direction"), or
// "" when it can. A direction must keep a length once its components are squared, as
// Vector3::Normalize squares them: 1e-200 0 0 has none left.
std::string ValueProblem(const ParameterValue& value, ParameterKind kind);

// What a text gives as a value of `kind`. Refused (ok false, with `problem`, e.g. "is not a
// number") are: a text longer than kMaxParameterTextLength or with a NUL character in it,
// text that is not a value of the kind, NaN and infinities, numbers too large for a double,
// hexadecimal numbers, a decimal comma ("0,5"), and a direction too short to normalise.
// Numbers are decimal, with a decimal point and an optional exponent ("-2.5e-3"). A switch
// takes on/off, true/false, 1/0 in any case; a three-number kind takes three numbers apart by
// spaces or commas ("0,0,-1" too); a choice takes the name of one of its `options`, in any
// case. The value is not yet clamped to a range.
struct ParsedValue {
    bool ok = false;
    ParameterValue value;
    std::string problem;
};
ParsedValue ParseParameterText(const std::string& text, ParameterKind kind,
                               const ParameterOptions& options = {});

// `text` in quotes as a message repeats it: at most kQuotedParameterTextLength characters
// (never half of one in UTF-8), "..." after a cut, and control characters as \xHH, so that
// a message stays one short line whatever it was given.
std::string QuoteParameterText(const std::string& text);

// Every component put inside the range (an integer or a choice rounded to the nearest whole
// number first); `clamped` tells whether a component had to be moved. Needs finite components.
ParameterValue ClampParameterValue(const ParameterValue& value, ParameterKind kind,
                                   const ParameterRange& range, bool* clamped);

// The value as a student reads and types it: "on"/"off", "4", "0.8", "0.4 0.4 0.13", to six
// significant digits; a choice as its option's name (its index when it has no such option).
std::string FormatParameterValue(const ParameterValue& value, ParameterKind kind,
                                 const ParameterOptions& options = {});

// The spotlight's cut-off: the angle from its axis to the cone, in degrees, and its cosine,
// which is what the shaders compare with.
double CosineOfDegrees(double degrees);
double DegreesOfCosine(double cosine);
