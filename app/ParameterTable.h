// The one table of what a student may change while the demo runs: every light's switch,
// colours, place, attenuation and cone, the global ambient light, both materials, and what
// the keys change, the shading model included. Each parameter panel (the desktop's, the
// page's) and the page's link to the view are built from it, and the keys that step a value
// of it write through it.
//
// A value written here goes the way the start values went: into the member (a lighting
// record, a material, a global of the demo), then on to OpenGL as the keys send theirs (the
// uniform buffer, the material attributes, the polygon mode, the meshes, the camera, the
// shading model's programs), so the next frame shows it. The rules for a written value:
//  - out of its range, it is clamped into it, with a note;
//  - NaN, an infinity or text that is not a value is refused with a message, and the member
//    keeps its value; so is a shading model whose programs do not build.
// Notes and messages go to standard error, as the demo's other diagnostics, and are returned.
//
// Reset puts the start values back, those the members held when RecordParameterStartValues
// ran (at the end of the set-up), and sends them on the same way.
#pragma once

#include <string>

#include "app/ParameterText.h"
#include "math/LinearR4.h"

// What else a written member needs before the next frame shows it.
enum class ParameterEffect {
    kNone,            // read by the frame loop itself (the clock, the drawn objects)
    kGlobalLighting,  // block "phGlobal" written again
    kLights,          // the four lights placed and written again
    kAttenuation,     // as kLights, each light attenuated unless its coefficients are 1, 0, 0
    kFloorMaterial,   // the floor's material attributes sent
    kObjectMaterial,  // the objects' material attributes sent
    kPolygonMode,     // filled or lines, as W sets it
    kCulling,         // back-face culling on or off, as C sets it
    kMeshResolution,  // the meshes rebuilt, as M and m do
    kCamera,          // view, projection and eye-space lights, as the camera keys do
    kShadingModel,    // the model's programs put in use, built first if need be, as G does
    kSplitView,       // while the split is on, the right model's programs built if need be
};

// The member an entry writes: exactly one pointer is set, of the member's own type.
struct ParameterMember {
    bool* flag = nullptr;
    int* integer = nullptr;
    float* single = nullptr;
    double* real = nullptr;
    Vector3* vector = nullptr;
};

// One entry of the table.
struct ParameterInfo {
    std::string name;   // unique, for the web side and the tests: "light1.diffuse"
    std::string group;  // the panels' heading: "Light 1 (left)"
    std::string label;  // short: "diffuse"
    std::string unit;   // of the shown value, short: "", "deg", "rad", "units", "1/unit", ...
    ParameterKind kind;
    ParameterRange range;  // of each component, in the shown unit
    double step;           // a slider's or an arrow key's step, in the shown unit
    ParameterMember member;
    ParameterEffect effect;
    bool degreesOfCosine = false;   // shown in degrees, stored as the cosine
    ParameterOptions options = {};  // a choice's, by index; empty for the other kinds
};

// The entry of the shading model, which key G steps through its options.
extern const char* const shadingModelParameter;  // "view.shadingModel"

// What came of writing a value.
struct ParameterResult {
    bool accepted = false;  // the member holds the new value (maybe clamped)
    bool clamped = false;
    std::string message;  // the note or the refusal, as printed; empty when neither
};

// The number of entries, and entry `index` (0 to ParameterCount() - 1, asserted; so for every
// `index` below).
int ParameterCount();
const ParameterInfo& GetParameterInfo(int index);
// The index of the entry called `name`, or -1.
int FindParameter(const std::string& name);

// The member's value and its start value, in the shown unit.
ParameterValue GetParameterValue(int index);
ParameterValue GetParameterStartValue(int index);
// The current value and the start value as FormatParameterValue writes them.
std::string GetParameterText(int index);
std::string GetParameterStartText(int index);

// Writes a value, clamped to the entry's range; a value with a non-finite component is refused.
ParameterResult SetParameter(int index, const ParameterValue& value);
// Writes the value that `text` gives (see ParseParameterText) to the entry called `name`.
ParameterResult SetParameterByName(const std::string& name, const std::string& text);

// The write of a command that knows the member rather than its entry (the split view's):
// `value` to the entry whose member is `member` (asserted to have one), sent on as
// SetParameter sends it, so that a command and a panel have each effect in one place. The
// value is inside the entry's range.
void SetParameterMember(bool& member, bool value);
void SetParameterMember(int& member, int value);
void SetParameterMember(double& member, double value);

// Does what a written member needs before the next frame shows it. The set-up starts the
// polygon mode and culling with it, as a write of their entries would.
void SendParameterEffect(ParameterEffect effect);

// Keeps every member's current value as its start value. Called once, after the set-up.
void RecordParameterStartValues();
// Puts one entry, or all of them, back to the start value and sends it on.
void ResetParameter(int index);
void ResetAllParameters();
