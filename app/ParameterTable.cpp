// The parameter table: its entries, and writing, reading and resetting their members.
#include "app/ParameterTable.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "app/scene/Camera.h"  // the camera's limits and step
#include "app/scene/DemoGlobals.h"
#include "app/KeyTable.h"     // the keys that each label names
#include "app/scene/SceneMeshes.h"  // the mesh resolution's limits, and the remesh
#include "app/scene/SceneSetup.h"
#include "app/scene/ShaderPrograms.h"
#include "app/scene/ShadingModels.h"
#include "app/scene/SplitView.h"
#include "common/Assert.h"
#include "common/MathConstants.h"

// Ties named parameters to the demo's global variables through a table of pointers, so a read
// gives whatever the variable holds at that moment. Entries() builds the table on first use, and
// the public functions reach it by index or by name. A new value is checked or parsed, clamped,
// converted by Stored, written through the pointer and handed to SendOn, which passes it to OpenGL
// or the scene; if SendOn reports a problem, Write puts the old value back.
// RecordParameterStartValues must run before a reset, because resets write back what it kept.
const char* const shadingModelParameter = "view.shadingModel";

namespace {

// --- Ranges and steps of the entries that have no key ----------------------------------
const ParameterRange kColourRange{0.0, 1.0};
const double kColourStep = 0.01;
const ParameterRange kPositionRange{-20.0, 20.0};  // world units; the floor spans -5 to 5
const double kPositionStep = 0.1;
// Each component is clamped on its own, so (2, 1, 0) is written as (1, 1, 0). ValueProblem refuses
// (0, 0, 0) before it gets here.
const ParameterRange kDirectionRange{-1.0, 1.0};  // normalised once in eye coordinates
const ParameterRange kConstantAttenuationRange{0.0, 4.0};
const ParameterRange kLinearAttenuationRange{0.0, 1.0};
const ParameterRange kQuadraticAttenuationRange{0.0, 0.25};  // 7 units away: 13 times darker
// The shown unit is degrees but the light stores the cosine, so 0 to 90 here becomes 1 down to 0
// in the member.
const ParameterRange kCutoffRange{0.0, 90.0};                // degrees from the axis
const ParameterRange kExponentRange{0.0, 128.0};  // spot and specular, as fixed-function GL
const ParameterRange kClockRange{0.0, 1.0};
const ParameterRange kAnimationStepRange{0.0, 0.25};  // a quarter turn per frame at most
const ParameterRange kSwitchRange{0.0, 1.0};

// The member's value as it is stored, whatever its type: what a reset puts back.
struct StoredValue {
    // Keeping the member's own type makes a restore exact: a cut-off goes back as the same cosine,
    // with no trip through degrees and rounding.
    bool flag = false;
    int integer = 0;
    float single = 0.0f;
    double real = 0.0;
    Vector3 vector;
};

// `start` has its default contents until RecordParameterStartValues fills it, so a reset or a
// start text asked for earlier would use those instead of the demo's values.
struct Entry {
    ParameterInfo info;
    StoredValue start;
};

// Flag and the four helpers after it each set one pointer, as ReadStored and WriteStored require.
// The reference parameter makes the compiler reject a member of another type, and the variable
// must outlive the table, which keeps its address.
ParameterMember Flag(bool& b) {
    ParameterMember m;
    m.flag = &b;
    return m;
}
ParameterMember Integer(int& i) {
    ParameterMember m;
    m.integer = &i;
    return m;
}
ParameterMember Single(float& f) {
    ParameterMember m;
    m.single = &f;
    return m;
}
ParameterMember Real(double& d) {
    ParameterMember m;
    m.real = &d;
    return m;
}
ParameterMember Vector(Vector3& v) {
    ParameterMember m;
    m.vector = &v;
    return m;
}

// Builds the table once, on first use, in the order the panels show it.
std::vector<Entry> BuildEntries() {
    std::vector<Entry> entries;
    // The lambda `add` captures this by reference, so an assignment to it sets the heading of the
    // entries added after it, up to the next assignment.
    std::string group;
    auto add = [&](const std::string& name, const std::string& label, const std::string& unit,
                   ParameterKind kind, ParameterRange range, double step, ParameterMember member,
                   ParameterEffect effect) {
        // The initialisers go by position and must follow the field order of ParameterInfo. The
        // two fields left out, degreesOfCosine and options, take their defaults and are set
        // through entries.back() where an entry needs them.
        entries.push_back({{name, group, label, unit, kind, range, step, member, effect}, {}});
    };
    auto addSwitch = [&](const std::string& name, const std::string& label, bool& flag,
                         ParameterEffect effect) {
        add(name, label, "", ParameterKind::kSwitch, kSwitchRange, 1.0, Flag(flag), effect);
    };
    auto addColour = [&](const std::string& name, const std::string& label, Vector3& colour,
                         ParameterEffect effect) {
        add(name, label, "", ParameterKind::kColour, kColourRange, kColourStep, Vector(colour),
            effect);
    };
    using K = ParameterKind;
    using E = ParameterEffect;

    group = "Terms and view";
    addSwitch("terms.emissive", "emissive", globalLighting.EnableEmissive, E::kGlobalLighting);
    addSwitch("terms.ambient", "ambient", globalLighting.EnableAmbient, E::kGlobalLighting);
    addSwitch("terms.diffuse", "diffuse", globalLighting.EnableDiffuse, E::kGlobalLighting);
    addSwitch("terms.specular", "specular", globalLighting.EnableSpecular, E::kGlobalLighting);
    addSwitch("view.localViewer", "local viewer", globalLighting.LocalViewer, E::kGlobalLighting);
    addSwitch("view.wireframe", "wireframe", wireframeMode, E::kPolygonMode);
    addSwitch("view.culling", "back-face culling", cullBackFaces, E::kCulling);
    add("view.meshResolution", "mesh resolution", "", K::kInteger,
        {minMeshResolution, maxMeshResolution}, 1.0, Integer(meshResolution), E::kMeshResolution);
    addSwitch("view.hideObjects", "objects hidden", hideObjects, E::kNone);
    // The value is an index into shadingModels, so the top of the range is one less than the
    // count: 5 models would give 0 to 4.
    add(shadingModelParameter, "shading model", "", K::kChoice, {0.0, numShadingModels - 1.0}, 1.0,
        Integer(shadingModel), E::kShadingModel);
    // Options go in the order of shadingModels because the stored index selects both. This must
    // directly follow its add, since entries.back() is whichever entry was added last.
    for (const ShadingModel& model : shadingModels) {
        entries.back().info.options.push_back({model.shortName, model.label});
    }

    group = "Global lighting";
    addColour("global.ambient", "ambient", globalLighting.GlobalAmbientColor, E::kGlobalLighting);

    // Needs a string for each light: a missing one would be a null pointer, which cannot be
    // assigned to the std::string `group`.
    const char* const lightGroups[numSceneLights] = {"Light 1 (left)", "Light 2 (middle)",
                                                     "Light 3 (right)", "Light 4 (spotlight)"};
    for (int k = 0; k < numSceneLights; ++k) {
        PhongLight& light = sceneLights[k];
        // Names count from 1 while the arrays count from 0: k = 0 gives "light1.on".
        const std::string prefix = "light" + std::to_string(k + 1) + ".";
        group = lightGroups[k];
        addSwitch(prefix + "on", "on", light.IsEnabled, E::kLights);
        addColour(prefix + "ambient", "ambient", light.AmbientColor, E::kLights);
        addColour(prefix + "diffuse", "diffuse", light.DiffuseColor, E::kLights);
        addColour(prefix + "specular", "specular", light.SpecularColor, E::kLights);
        // The spotlight gets a direction and a cone in place of a position entry; the other lights
        // get a position only.
        if (k != spotLightIndex) {
            add(prefix + "position", "position", "units", K::kPosition, kPositionRange,
                kPositionStep, Vector(lightWorldPositions[k]), E::kLights);
        } else {
            add(prefix + "direction", "direction", "", K::kDirection, kDirectionRange, kColourStep,
                Vector(spotWorldDirection), E::kLights);
            add(prefix + "cutoff", "cut-off", "deg", K::kNumber, kCutoffRange, 0.5,
                Single(light.SpotCosCutoff), E::kLights);
            // Makes Shown and Stored convert this entry: 60 degrees is stored as 0.5, and 0.5 is
            // shown as 60. Range and step stay in degrees.
            entries.back().info.degreesOfCosine = true;
            add(prefix + "exponent", "spot exponent", "", K::kNumber, kExponentRange, 1.0,
                Single(light.SpotExponent), E::kLights);
        }
        // The three coefficients use kAttenuation rather than kLights because changing one can
        // also change IsAttenuated, which kLights alone would leave as it was.
        add(prefix + "constant", "constant attenuation", "", K::kNumber, kConstantAttenuationRange,
            0.01, Single(light.ConstantAttenuation), E::kAttenuation);
        add(prefix + "linear", "linear attenuation", "1/unit", K::kNumber, kLinearAttenuationRange,
            0.005, Single(light.LinearAttenuation), E::kAttenuation);
        add(prefix + "quadratic", "quadratic attenuation", "1/unit^2", K::kNumber,
            kQuadraticAttenuationRange, 0.001, Single(light.QuadraticAttenuation), E::kAttenuation);
    }

    // `material` is a reference to the global, so the addresses taken in the loop below stay valid
    // after this local array is gone.
    const struct {
        const char* prefix;
        const char* group;
        PhongMaterial& material;
        ParameterEffect effect;
    } materials[2] = {{"floor.", "Floor material", floorMaterial, E::kFloorMaterial},
                      {"objects.", "Objects' material", objectMaterial, E::kObjectMaterial}};
    for (const auto& m : materials) {
        const std::string prefix = m.prefix;
        group = m.group;
        addColour(prefix + "emissive", "emissive", m.material.EmissiveColor, m.effect);
        addColour(prefix + "ambient", "ambient", m.material.AmbientColor, m.effect);
        addColour(prefix + "diffuse", "diffuse", m.material.DiffuseColor, m.effect);
        addColour(prefix + "specular", "specular", m.material.SpecularColor, m.effect);
        add(prefix + "shininess", "shininess", "", K::kNumber, kExponentRange, 1.0,
            Single(m.material.SpecularExponent), m.effect);
    }

    group = "Animation";
    addSwitch("animation.running", "running", runAnimation, E::kNone);
    add("animation.step", "speed", "turns/frame", K::kNumber, kAnimationStepRange, 0.001,
        Real(animationStep), E::kNone);
    add("animation.clock", "clock", "turns", K::kNumber, kClockRange, 0.01, Real(animationClock),
        E::kNone);

    group = "Camera";
    add("camera.azimuth", "azimuth", "rad", K::kNumber, {-kPi, kPi}, angleStep, Real(cameraAzimuth),
        E::kCamera);
    add("camera.elevation", "elevation", "rad", K::kNumber, {-maxElevation, maxElevation},
        angleStep, Real(cameraElevation), E::kCamera);
    add("camera.zoom", "zoom", "units", K::kNumber, {minZoom, maxZoom}, zoomStep, Real(cameraZoom),
        E::kCamera);

    group = "Split view";
    addSwitch("split.on", "split view", splitOn, E::kSplitView);
    add("split.rightModel", "right side's model", "", K::kChoice, {0.0, numShadingModels - 1.0},
        1.0, Integer(splitRightModel), E::kSplitView);
    for (const ShadingModel& model : shadingModels) {
        entries.back().info.options.push_back({model.shortName, model.label});
    }
    add("split.divider", "divider", "", K::kNumber, {0.0, 1.0}, splitDividerStep,
        Real(splitDivider), E::kNone);

    // A label names the keys that drive its entry: "emissive (E)".
    for (Entry& entry : entries) {
        // Looked up by the entry's name, so renaming an entry here also affects which keys its
        // label shows. An entry without keys keeps its plain label.
        const std::string keys = KeysOfParameter(entry.info.name);
        if (!keys.empty()) {
            entry.info.label += " (" + keys + ")";
        }
    }
    return entries;
}

// The static is initialised on the first call and no entry is added or removed afterwards, so
// references returned by EntryAt and GetParameterInfo stay valid.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries = BuildEntries();
    return entries;
}

Entry& EntryAt(int index) {
    // Checked before the cast below, which would turn -1 into a huge index.
    PH_ASSERT("ParameterTable", 0 <= index && index < ParameterCount());
    return Entries()[static_cast<size_t>(index)];
}

// Fills the one field that matches the pointer set. The last branch takes the vector for granted,
// so a member with no pointer set would be a null dereference.
StoredValue ReadStored(const ParameterMember& m) {
    StoredValue s;
    if (m.flag != nullptr) {
        s.flag = *m.flag;
    } else if (m.integer != nullptr) {
        s.integer = *m.integer;
    } else if (m.single != nullptr) {
        s.single = *m.single;
    } else if (m.real != nullptr) {
        s.real = *m.real;
    } else {
        s.vector = *m.vector;
    }
    return s;
}

// Changes the variable alone and sends nothing on; the caller decides whether SendOn follows.
void WriteStored(const ParameterMember& m, const StoredValue& s) {
    if (m.flag != nullptr) {
        *m.flag = s.flag;
    } else if (m.integer != nullptr) {
        *m.integer = s.integer;
    } else if (m.single != nullptr) {
        *m.single = s.single;
    } else if (m.real != nullptr) {
        *m.real = s.real;
    } else {
        *m.vector = s.vector;
    }
}

// Takes the stored value as an argument instead of reading the member, so the same conversion
// serves the current value and the start value.
ParameterValue Shown(const ParameterInfo& info, const StoredValue& s) {
    ParameterValue value;
    const ParameterMember& m = info.member;
    if (m.flag != nullptr) {
        value.v[0] = s.flag ? 1.0 : 0.0;
    } else if (m.integer != nullptr) {
        value.v[0] = s.integer;
    } else if (m.single != nullptr) {
        value.v[0] = info.degreesOfCosine ? DegreesOfCosine(s.single) : s.single;
    } else if (m.real != nullptr) {
        value.v[0] = s.real;
    } else {
        value.v[0] = s.vector.x;
        value.v[1] = s.vector.y;
        value.v[2] = s.vector.z;
    }
    return value;
}

// The reverse of Shown. It fills each field from the same input without asking for the type, and
// WriteStored then picks the one that the member uses.
StoredValue Stored(const ParameterInfo& info, const ParameterValue& value) {
    StoredValue s;
    const double* v = value.v;
    // Anything but 0 is on. ClampParameterValue does not round switches, so 0.5 arrives as 0.5 and
    // turns the switch on.
    s.flag = v[0] != 0.0;
    s.integer = static_cast<int>(v[0]);  // already a whole number in range
    s.single = static_cast<float>(info.degreesOfCosine ? CosineOfDegrees(v[0]) : v[0]);
    s.real = v[0];
    s.vector = Vector3(v[0], v[1], v[2]);
    return s;
}

// A light with coefficients 1, 0, 0 is not attenuated: the divisor would be 1 throughout.
void FollowAttenuation(PhongLight& light) {
    // Exact comparison works because 1 and 0 have exact float values. Coefficients 1, 0.05, 0 make
    // the light attenuated; setting 0.05 back to 0 clears the flag again.
    light.IsAttenuated = !(light.ConstantAttenuation == 1.0f && light.LinearAttenuation == 0.0f &&
                           light.QuadraticAttenuation == 0.0f);
}

// Sends the members of `effect` on; why they could not be, or "" (only a shading model's
// programs can fail to build, and the model in use then stays).
std::string SendOn(ParameterEffect effect) {
    // There is no default case: an effect added to the enum without a case here would do nothing
    // and return "", which Write takes as success.
    switch (effect) {
        case ParameterEffect::kNone: break;
        case ParameterEffect::kGlobalLighting: globalLighting.WriteToUniformBuffer(); break;
        case ParameterEffect::kAttenuation:
            // The effect does not say which light changed, so the flags of all are worked out
            // again, and before LoadLights so that it finds them up to date.
            for (PhongLight& light : sceneLights) {
                FollowAttenuation(light);
            }
            LoadLights();
            break;
        case ParameterEffect::kLights: LoadLights(); break;
        case ParameterEffect::kFloorMaterial: floorMaterial.WriteToVertexAttribs(); break;
        case ParameterEffect::kObjectMaterial: objectMaterial.WriteToVertexAttribs(); break;
        case ParameterEffect::kPolygonMode:
            glPolygonMode(GL_FRONT_AND_BACK, wireframeMode ? GL_LINE : GL_FILL);
            break;
        case ParameterEffect::kCulling:
            if (cullBackFaces) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
            break;
        case ParameterEffect::kMeshResolution: Remesh(); break;
        case ParameterEffect::kCamera: UpdateCamera(); break;
        case ParameterEffect::kShadingModel:
            // The global already holds the new index at this point; on failure Write puts the
            // former one back.
            if (!SelectShadingModel(shadingModel)) {
                return "cannot be drawn: its programs do not build";
            }
            break;
        case ParameterEffect::kSplitView:
            // Building the right model's programs puts them in use: the left model goes back.
            if (splitOn && splitRightModel != shadingModel) {
                // Copied first, so the left model can be selected again even if SelectShadingModel
                // changes shadingModel.
                const int leftModel = shadingModel;
                if (!SelectShadingModel(splitRightModel)) {
                    return "cannot be drawn: the right side's programs do not build";
                }
                SelectShadingModel(leftModel);
            }
            break;
    }
    return "";
}

ParameterResult Report(ParameterResult result) {
    if (!result.message.empty()) {
        // fputs writes the text as it stands, so a percent sign in quoted input is not taken as a
        // format. The messages bring their own newline.
        std::fputs(result.message.c_str(), stderr);
    }
    return result;
}

// Reads the current value for the "keeps" part, so the member must hold its old value when this is
// called. A result reads: ParameterTable: "abc" is not a number; light1.constant keeps 1.
std::string Refusal(const std::string& given, const std::string& problem, int index) {
    return "ParameterTable: " + given + " " + problem + "; " + GetParameterInfo(index).name +
           " keeps " + GetParameterText(index) + ".\n";
}

// Clamps and writes a parsed value; `given` is how the value came, for the note. A value
// that cannot be sent on is refused, and the member has its old value again.
ParameterResult Write(int index, const ParameterValue& value, const std::string& given) {
    // Expects a finite value, which SetParameter and ParseParameterText have checked.
    const ParameterInfo& info = GetParameterInfo(index);
    ParameterResult result;
    const ParameterValue inside =
        ClampParameterValue(value, info.kind, info.range, &result.clamped);
    // Taken before the write, because SendOn reads the globals and so can only be tried once the
    // new value is in place.
    const StoredValue before = ReadStored(info.member);
    WriteStored(info.member, Stored(info, inside));
    const std::string problem = SendOn(info.effect);
    if (!problem.empty()) {
        // Must come before Refusal, which would otherwise report the refused value as the one
        // kept.
        WriteStored(info.member, before);
        // A fresh result, so that a clamp made on the way is not reported for a value that was
        // refused.
        ParameterResult refused;
        refused.message = Refusal(given, problem, index);
        return refused;
    }
    result.accepted = true;
    if (result.clamped) {
        // Formatted as plain numbers whatever the kind, so a choice's bounds appear as indices and
        // not as option names. Writing 0.5 to light1.quadratic notes that it is outside 0 to 0.25
        // and is set to 0.25.
        const ParameterValue bounds[2] = {{{info.range.minimum}}, {{info.range.maximum}}};
        result.message = "ParameterTable: " + given + " is outside " +
                         FormatParameterValue(bounds[0], ParameterKind::kNumber) + " to " +
                         FormatParameterValue(bounds[1], ParameterKind::kNumber) + "; " +
                         info.name + " is set to " + GetParameterText(index) + ".\n";
    }
    return result;
}

// The entry whose member is at `address`, or -1.
int EntryOfMember(const void* address) {
    for (int i = 0; i < ParameterCount(); ++i) {
        const ParameterMember& m = GetParameterInfo(i).member;
        // Compares the three pointer types that SetParameterMember has overloads for; a float or
        // vector member is not found and gives -1.
        if (m.flag == address || m.integer == address || m.real == address) {
            return i;
        }
    }
    return -1;
}

void SetMember(const void* address, double value) {
    const int index = EntryOfMember(address);
    PH_ASSERT("ParameterTable", index >= 0);
    // Goes through the same checks and clamping as a panel's write. The result is dropped, but
    // Report has already printed any message.
    SetParameter(index, {{value}});
}

}  // namespace

void SendParameterEffect(ParameterEffect effect) {
    // The reason for a failure is dropped here and not printed, unlike in a write through
    // SetParameter.
    SendOn(effect);
}

int ParameterCount() {
    return static_cast<int>(Entries().size());
}

const ParameterInfo& GetParameterInfo(int index) {
    return EntryAt(index).info;
}

int FindParameter(const std::string& name) {
    for (int i = 0; i < ParameterCount(); ++i) {
        if (GetParameterInfo(i).name == name) {
            return i;
        }
    }
    return -1;
}

ParameterValue GetParameterValue(int index) {
    const ParameterInfo& info = GetParameterInfo(index);
    return Shown(info, ReadStored(info.member));
}

ParameterValue GetParameterStartValue(int index) {
    const Entry& entry = EntryAt(index);
    return Shown(entry.info, entry.start);
}

std::string GetParameterText(int index) {
    const ParameterInfo& info = GetParameterInfo(index);
    return FormatParameterValue(GetParameterValue(index), info.kind, info.options);
}

std::string GetParameterStartText(int index) {
    const ParameterInfo& info = GetParameterInfo(index);
    return FormatParameterValue(GetParameterStartValue(index), info.kind, info.options);
}

ParameterResult SetParameter(int index, const ParameterValue& value) {
    const ParameterInfo& info = GetParameterInfo(index);
    const std::string given = FormatParameterValue(value, info.kind, info.options);
    // Must precede the clamp: there NaN would pass through both comparisons unchanged and reach
    // the cast to int, and an infinity would quietly become the nearest bound.
    const std::string problem = ValueProblem(value, info.kind);
    if (!problem.empty()) {
        ParameterResult refused;
        refused.message = Refusal(given, problem, index);
        return Report(refused);
    }
    return Report(Write(index, value, given));
}

ParameterResult SetParameterByName(const std::string& name, const std::string& text) {
    const int index = FindParameter(name);
    // An unknown name has no entry to quote a kept value from, so this message is built without
    // Refusal.
    if (index < 0) {
        ParameterResult unknown;
        unknown.message =
            "ParameterTable: no parameter is named " + QuoteParameterText(name) + ".\n";
        return Report(unknown);
    }
    const ParameterInfo& info = GetParameterInfo(index);
    const ParsedValue parsed = ParseParameterText(text, info.kind, info.options);
    if (!parsed.ok) {
        ParameterResult refused;
        refused.message = Refusal(QuoteParameterText(text), parsed.problem, index);
        return Report(refused);
    }
    // Goes straight to Write, since parsing has already applied ValueProblem. The note quotes the
    // text as it was given, not the number read from it.
    return Report(Write(index, parsed.value, QuoteParameterText(text)));
}

void SetParameterMember(bool& member, bool value) {
    SetMember(&member, value ? 1.0 : 0.0);
}

void SetParameterMember(int& member, int value) {
    SetMember(&member, value);
}

void SetParameterMember(double& member, double value) {
    SetMember(&member, value);
}

void RecordParameterStartValues() {
    for (Entry& entry : Entries()) {
        // Kept as stored, not as shown, and without clamping, so a reset returns exactly this
        // value even if it lies outside the entry's range.
        entry.start = ReadStored(entry.info.member);
    }
}

// A reset sends on what cannot fail: the start model's programs were built at the set-up, and
// a rebuild only ever replaces them with programs that build.
void ResetParameter(int index) {
    const Entry& entry = EntryAt(index);
    WriteStored(entry.info.member, entry.start);
    SendOn(entry.info.effect);
}

void ResetAllParameters() {
    // Entries share effects: the four term switches, the local viewer and the global ambient
    // colour need one write of the uniform buffer between them, not six.
    std::set<ParameterEffect> effects;
    for (const Entry& entry : Entries()) {
        WriteStored(entry.info.member, entry.start);
        effects.insert(entry.info.effect);
    }
    // The set runs in the enum's order. kLights comes before kAttenuation, so the last LoadLights
    // sees the recomputed flags, and kShadingModel before kSplitView, which ends with the left
    // model selected again. Reordering the enum would change this.
    for (ParameterEffect effect : effects) {  // each once, with every member back
        SendOn(effect);
    }
}
