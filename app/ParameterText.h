// The parameter table's values as a student types and reads them: parsing, the range rule
// and the formats, computed without OpenGL.
//
// A value is one number (a switch is 0 or 1, an integer a whole number) or three (a colour's
// r, g, b; a vector's x, y, z), in the unit the table shows, which may differ from the unit
// the member stores (the spotlight's cut-off is shown in degrees and stored as a cosine).
#pragma once

#include <string>

enum class ParameterKind {
    kSwitch,     // on or off
    kInteger,    // a whole number
    kNumber,     // one real number
    kColour,     // r, g, b
    kPosition,   // x, y, z
    kDirection,  // x, y, z, not all 0
};

// The bounds of every component, in the shown unit.
struct ParameterRange {
    double minimum;
    double maximum;
};

struct ParameterValue {
    double v[3] = {0.0, 0.0, 0.0};  // only v[0] for one-number kinds
};

// 1 for a switch, an integer or a number; 3 for a colour, a position or a direction.
int ComponentCount(ParameterKind kind);

// Why `value` cannot be a value of `kind` ("is not a finite number", "has no direction"), or
// "" when it can.
std::string ValueProblem(const ParameterValue& value, ParameterKind kind);

// What a text gives as a value of `kind`. Refused (ok false, with `problem`, e.g. "is not a
// number") are: text that is not a value of the kind, NaN and infinities, numbers too large
// for a double, and a direction of length 0. A switch takes on/off, true/false, 1/0 in any
// case; a three-number kind takes three numbers apart by spaces or commas. The value is not
// yet clamped to a range.
struct ParsedValue {
    bool ok = false;
    ParameterValue value;
    std::string problem;
};
ParsedValue ParseParameterText(const std::string& text, ParameterKind kind);

// Every component put inside the range (an integer rounded to the nearest whole number
// first); `clamped` tells whether a component had to be moved. Needs finite components.
ParameterValue ClampParameterValue(const ParameterValue& value, ParameterKind kind,
                                   const ParameterRange& range, bool* clamped);

// The value as a student reads and types it: "on"/"off", "4", "0.8", "0.4 0.4 0.13", to six
// significant digits.
std::string FormatParameterValue(const ParameterValue& value, ParameterKind kind);

// `number` with as few digits as give the same double back when read: 0.3 as "0.3", not
// "0.29999999999999999". For texts that a program reads back, such as a link to the view.
std::string FormatExactNumber(double number);

// The spotlight's cut-off: the angle from its axis to the cone, in degrees, and its cosine,
// which is what the shaders compare with.
double CosineOfDegrees(double degrees);
double DegreesOfCosine(double cosine);
