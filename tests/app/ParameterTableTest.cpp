// The parameter table on the real scene: every entry written and read back where OpenGL
// holds it (the uniform buffer, the material attributes, the polygon mode, the meshes), the
// reset back to the start state byte for byte, refused and clamped values, and pictures of
// changed parameters against the CPU's evaluation of the lighting equation.
#include "app/ParameterTable.h"

#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "app/scene/Camera.h"
#include "app/scene/DemoGlobals.h"
#include "app/PhongDemo.h"
#include "app/scene/SceneMeshes.h"
#include "app/scene/SceneSetup.h"
#include "app/scene/ShadingModels.h"
#include "common/VertexAttribLocations.h"
#include "lighting/PhongReference.h"
#include "lighting/UniformBufferBytes.h"
#include "support/CaptureOutput.h"
#include "support/OffscreenTarget.h"
#include "support/PngFile.h"

namespace {

// The byte offset is asked of the uniform buffer's state at each call and not written down here,
// so the checks follow whatever layout the programs were given.
int GlobalOffset(PhGlobalMember member) {
    return phGetUniformBufferState().phGlobalOffsets[member];
}
// `k` counts from 0, so light4 is k = 3: its member lies at the array's offset plus three strides
// plus the member's own offset within one light.
int LightOffset(int k, PhLightMember member) {
    const PhUniformBufferState s = phGetUniformBufferState();
    return s.phLightArrayOffset + k * s.phLightStride + s.phLightOffsets[member];
}

// Meant for entries with three components; a single-valued entry keeps its number in v[0] and is
// checked from there.
Vector3 AsVector(const ParameterValue& v) {
    return {v.v[0], v.v[1], v.v[2]};
}

// A value well inside the entry's range and unlike any start value: each component a
// different share of the range, a switch turned over.
ParameterValue ChangedValue(int index) {
    // The result depends on the entry's range and, for a switch, on its current value, so it must
    // be taken before the entry is written. A second call after the write would turn a switch
    // back.
    const ParameterInfo& info = GetParameterInfo(index);
    ParameterValue value;
    if (info.kind == ParameterKind::kSwitch) {
        value.v[0] = GetParameterValue(index).v[0] != 0.0 ? 0.0 : 1.0;
        return value;
    }
    // Three different shares make swapped components show: a colour ranging from 0 to 1 becomes
    // 0.37 0.61 0.83. The same range serves each component, and single-valued entries use the
    // first share.
    const double shares[3] = {0.37, 0.61, 0.83};
    for (int i = 0; i < 3; ++i) {
        value.v[i] = info.range.minimum + shares[i] * (info.range.maximum - info.range.minimum);
        // Integers and choices need whole numbers, because the read-back casts them to int and
        // compares with what the scene holds. For the mesh resolution, 3 to 80, the sum 3 + 0.37 *
        // 77 = 31.49 becomes 31.
        if (info.kind == ParameterKind::kInteger || info.kind == ParameterKind::kChoice) {
            value.v[i] = std::round(value.v[i]);
        }
    }
    return value;
}

// For vectors that went through the view matrix: the expected value is worked out here in double
// and the buffer holds floats, so 1e-5 is allowed. The three components lie 4 bytes apart.
void ExpectNearVector3At(const std::vector<std::uint8_t>& bytes, int offset, const Vector3& v) {
    EXPECT_NEAR(FloatAt(bytes, offset), v.x, 1e-5) << "at byte " << offset;
    EXPECT_NEAR(FloatAt(bytes, offset + 4), v.y, 1e-5) << "at byte " << offset + 4;
    EXPECT_NEAR(FloatAt(bytes, offset + 8), v.z, 1e-5) << "at byte " << offset + 8;
}

// `world` is taken by value because TransformPoint works in place; the caller's vector stays in
// world coordinates.
Vector3 EyePoint(const Matrix4& view, Vector3 world) {
    view.TransformPoint(world);
    return world;
}

// The current value of a constant vertex attribute.
Vector3 Attribute(int location) {
    // OpenGL hands back four components for a current attribute whatever was sent, so the array
    // needs room for four. The last is dropped, and a scalar such as the specular exponent is
    // found in x.
    GLfloat v[4] = {};
    glGetVertexAttribfv(static_cast<GLuint>(location), GL_CURRENT_VERTEX_ATTRIB, v);
    return {v[0], v[1], v[2]};
}

// Checks that `value`, just written to entry `info`, is where OpenGL or the frame loop reads
// it, in the form it is read there. Fails for an entry it does not know, so that a new entry
// cannot go untested.
void ExpectLanded(const ParameterInfo& info, const ParameterValue& value) {
    // The name picks the check: whole names first, then the groups by prefix. The groups handled
    // early return at once, and the chain at the end takes the remaining names.
    const std::string& name = info.name;
    // Read anew for each entry, after its write, so the buffer checks below look at one snapshot
    // that already holds the value.
    const std::vector<std::uint8_t> ubo = ReadWholeUniformBuffer();
    const double v = value.v[0];
    // A switch is stored in the buffer as a whole 32-bit word, kTrueWord or 0, so it is compared
    // as bits and not as a float.
    const std::uint32_t word = v != 0.0 ? kTrueWord : 0u;
    // These switches are found alike, by a member of the global block. The local viewer belongs
    // here in spite of its "view." name, since it lives in the buffer, unlike the wireframe and
    // culling switches further down.
    const struct {
        const char* name;
        PhGlobalMember member;
    } terms[] = {{"terms.emissive", gEnableEmissive},
                 {"terms.ambient", gEnableAmbient},
                 {"terms.diffuse", gEnableDiffuse},
                 {"terms.specular", gEnableSpecular},
                 {"view.localViewer", gLocalViewer}};
    for (const auto& t : terms) {
        if (name == t.name) {
            EXPECT_EQ(WordAt(ubo, GlobalOffset(t.member)), word);
            return;
        }
    }
    if (name == "global.ambient") {
        ExpectVector3At(ubo, GlobalOffset(gGlobalAmbientColor), AsVector(value));
        return;
    }
    // rfind from position 0 can match only at the start of the name, which makes it a test for a
    // prefix.
    if (name.rfind("light", 0) == 0) {
        // The light's number is a single digit right after "light", and the member follows the
        // dot: "light4.cutoff" gives k = 3 and "cutoff".
        const int k = name[5] - '1';
        const std::string member = name.substr(7);
        const struct {
            const char* member;
            PhLightMember light;
        } colours[] = {{"ambient", lAmbientColor},
                       {"diffuse", lDiffuseColor},
                       {"specular", lSpecularColor}},
          scalars[] = {{"exponent", lSpotExponent},
                       {"constant", lConstantAttenuation},
                       {"linear", lLinearAttenuation},
                       {"quadratic", lQuadraticAttenuation}};
        for (const auto& c : colours) {
            if (member == c.member) {
                ExpectVector3At(ubo, LightOffset(k, c.light), AsVector(value));
                return;
            }
        }
        for (const auto& s : scalars) {
            if (member == s.member) {
                // Exact equality is right here: the number is narrowed to float and otherwise goes
                // into the buffer as given, with no arithmetic to round it.
                EXPECT_EQ(FloatAt(ubo, LightOffset(k, s.light)), static_cast<float>(v));
                if (s.light != lSpotExponent) {  // coefficients other than 1, 0, 0 attenuate
                    EXPECT_EQ(WordAt(ubo, LightOffset(k, lIsAttenuated)), kTrueWord);
                }
                return;
            }
        }
        if (member == "on") {
            EXPECT_EQ(WordAt(ubo, LightOffset(k, lIsEnabled)), word);
        } else if (member == "position") {
            // The table takes a world position and the buffer holds it in eye space, so the
            // expected point passes through the current view matrix, including any camera change
            // made by an earlier entry.
            ExpectNearVector3At(ubo, LightOffset(k, lPosition),
                                EyePoint(viewMatrix, AsVector(value)));
        } else if (member == "direction") {
            // A direction is turned but not moved by the view, then brought to length 1. The
            // table's own value need not be a unit vector: the start direction 0 -1 -0.5 is about
            // 1.118 long.
            Vector3 d = AsVector(value);
            viewMatrix.TransformDirection(d);
            d.Normalize();
            ExpectNearVector3At(ubo, LightOffset(k, lSpotDirection), d);
        } else if (member == "cutoff") {
            // The entry is in degrees and the buffer holds the cosine: 30 degrees is stored as
            // about 0.866. The cosine is taken in double and narrowed last, so that the floats can
            // be compared exactly.
            EXPECT_EQ(FloatAt(ubo, LightOffset(k, lSpotCosCutoff)),
                      static_cast<float>(std::cos(v * 3.14159265358979323846 / 180.0)));
        } else {
            ADD_FAILURE() << "no read-back for " << name;
        }
        return;
    }
    // Both materials are sent through the same attribute locations, and a current attribute
    // belongs to the context, not to a material. The values are therefore those of the material
    // last sent, and the check has to come straight after the write.
    if (name.rfind("floor.", 0) == 0 || name.rfind("objects.", 0) == 0) {
        const std::string member = name.substr(name.find('.') + 1);
        const struct {
            const char* member;
            int location;
        } attributes[] = {{"emissive", VertexAttribLocation::kEmissiveColor},
                          {"ambient", VertexAttribLocation::kAmbientColor},
                          {"diffuse", VertexAttribLocation::kDiffuseColor},
                          {"specular", VertexAttribLocation::kSpecularColor}};
        for (const auto& a : attributes) {
            if (member == a.member) {
                const Vector3 sent = Attribute(a.location);
                EXPECT_EQ(sent.x, static_cast<float>(value.v[0]));
                EXPECT_EQ(sent.y, static_cast<float>(value.v[1]));
                EXPECT_EQ(sent.z, static_cast<float>(value.v[2]));
                return;
            }
        }
        // What is left of a material after its four colours is the shininess; another member fails
        // here by name before an attribute is read for it.
        ASSERT_EQ(member, "shininess");
        EXPECT_EQ(Attribute(VertexAttribLocation::kSpecularExponent).x, static_cast<float>(v));
        return;
    }
    if (name == "view.wireframe") {
        // The query may return a front and a back mode, so there is room for two; the front one is
        // compared.
        GLint modes[2] = {};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(modes[0], v != 0.0 ? GL_LINE : GL_FILL);
    } else if (name == "view.culling") {
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), v != 0.0 ? GL_TRUE : GL_FALSE);
    } else if (name == "view.meshResolution") {
        // One number drives the sphere's slices, the cylinder's cap rings and the torus's rings,
        // so a mesh that was not rebuilt shows up by itself.
        EXPECT_EQ(sphereGeom.GetNumSlices(), static_cast<int>(v));
        EXPECT_EQ(cylinderGeom.GetNumCapRings(), static_cast<int>(v));
        EXPECT_EQ(torusGeom.GetNumRings(), static_cast<int>(v));
    } else if (name == "view.shadingModel") {
        // The model's pair of programs draws, with its highlight vector in "phGlobal".
        const ShadingModel& model = shadingModels[static_cast<int>(v)];
        // The value indexes the models, and the model's stage indexes the program pairs. The
        // halfway flag is checked as well, because two models that share a stage would have the
        // same program handles.
        const StagePrograms& stage = stagePrograms[static_cast<int>(model.stage)];
        EXPECT_EQ(shadingModel, static_cast<int>(v));
        EXPECT_EQ(texturedProgram, stage.textured);
        EXPECT_EQ(proceduralProgram, stage.procedural);
        EXPECT_EQ(WordAt(ubo, GlobalOffset(gUseHalfwayVector)),
                  model.halfwayVector ? kTrueWord : 0u);
    } else if (name.rfind("split.", 0) == 0) {
        // The split view draws from these three; while it is on, the right model's programs
        // are built, and the model in use keeps its own.
        const double set = name == "split.on"           ? splitOn
                           : name == "split.rightModel" ? splitRightModel
                                                        : splitDivider;
        EXPECT_EQ(set, v) << name;
        // With the split off, nothing here asks for the right model's programs to be linked.
        if (splitOn) {
            const ShadingModel& right = shadingModels[splitRightModel];
            EXPECT_TRUE(stagePrograms[static_cast<int>(right.stage)].Linked());
        }
        EXPECT_EQ(texturedProgram,
                  stagePrograms[static_cast<int>(shadingModels[shadingModel].stage)].textured);
    } else if (name == "view.hideObjects") {
        EXPECT_EQ(hideObjects, v != 0.0);  // the scene drawing reads it
    } else if (name == "animation.running") {
        EXPECT_EQ(runAnimation, v != 0.0);  // the clock's advance reads these three
    } else if (name == "animation.step") {
        // The table and the animation both keep doubles, so the number must come back unchanged,
        // with no narrowing to float as in the buffer.
        EXPECT_EQ(animationStep, v);
    } else if (name == "animation.clock") {
        EXPECT_EQ(animationClock, v);
    } else if (name.rfind("camera.", 0) == 0) {
        // The camera reaches the shaders through the eye-space lights and the projection.
        const Matrix4 view = OrbitViewMatrix(cameraAzimuth, cameraElevation, cameraZoom);
        // Light 1 stands for the lights here: its eye position matches only if the buffer was
        // written again with a view made from the present azimuth, elevation and zoom.
        ExpectNearVector3At(ubo, LightOffset(0, lPosition), EyePoint(view, lightWorldPositions[0]));
        const double set = name == "camera.azimuth"     ? cameraAzimuth
                           : name == "camera.elevation" ? cameraElevation
                                                        : cameraZoom;
        EXPECT_EQ(set, v) << name;
        const Matrix4 projection = OrbitProjectionMatrix(windowWidth, windowHeight, cameraZoom);
        // Both matrices come from the same window size and zoom, so the elements are compared
        // exactly and not within a tolerance.
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(projMatrix.m[i], projection.m[i]) << i;
        }
    } else {
        ADD_FAILURE() << "no read-back for " << name;
    }
}

// Fixture: the real scene at its start state; whatever a test changed through the table, the
// table's reset puts back first (the light places are not in the scene fixture's snapshot).
class ParameterTableTest : public DemoSceneTest {
  protected:
    // The table's reset runs before the base class takes the scene down, while there is still a
    // scene to write to. A skipped test is left alone, and the capture keeps notes from the reset
    // out of the test's log.
    void TearDown() override {
        if (!IsSkipped()) {
            CaptureOutput([] { ResetAllParameters(); });
        }
        DemoSceneTest::TearDown();
    }
};

// Sets a value by name with standard error captured; the result and what was printed.
struct NamedWrite {
    // The message in the result and the text on standard error are kept apart, so that a test can
    // demand the same wording from both.
    ParameterResult result;
    std::string printed;
};
NamedWrite SetByName(const std::string& name, const std::string& text) {
    NamedWrite w;
    w.printed = CaptureOutput([&] { w.result = SetParameterByName(name, text); }).err;
    return w;
}

}  // namespace

// Uniqueness follows from the lookup: if two entries shared a name, FindParameter would give one
// index for both, and the comparison would fail for the other.
TEST_F(ParameterTableTest, NamesAreUniqueAndStartValuesAreTheScenesOwn) {
    // An empty table would pass the loop without a single check.
    ASSERT_GT(ParameterCount(), 0);
    for (int i = 0; i < ParameterCount(); ++i) {
        const ParameterInfo& info = GetParameterInfo(i);
        EXPECT_EQ(FindParameter(info.name), i) << info.name;
        // The minimum must lie strictly below the maximum; ChangedValue also relies on a range
        // with some width to find a value inside it.
        EXPECT_LT(info.range.minimum, info.range.maximum) << info.name;
        EXPECT_GT(info.step, 0.0) << info.name;
        EXPECT_EQ(GetParameterText(i), GetParameterStartText(i)) << info.name;
    }
    EXPECT_EQ(FindParameter("no.such"), -1);
    // A few start values as the scene states them, in the shown units.
    const struct {
        // Texts are compared, so these are the numbers as a user reads them: the cutoff 18.1949 is
        // in degrees, the angle whose cosine is 0.95.
        const char* name;
        const char* text;
    } starts[] = {{"light2.ambient", "0.4 0.4 0.13"}, {"light4.cutoff", "18.1949"},
                  {"light3.position", "5 7 0"},       {"light4.direction", "0 -1 -0.5"},
                  {"floor.shininess", "80"},          {"objects.diffuse", "0.7 0.7 0.7"},
                  {"view.meshResolution", "4"},       {"camera.elevation", "0.25"},
                  {"light1.constant", "1"},           {"view.culling", "on"},
                  {"view.shadingModel", "phong"}};
    for (const auto& s : starts) {
        EXPECT_EQ(GetParameterText(FindParameter(s.name)), s.text) << s.name;
    }
}

// A label names the keys that drive its entry, in words where the key is a symbol.
TEST_F(ParameterTableTest, LabelsNameTheKeysOfTheirEntry) {
    const struct {
        const char* name;
        const char* label;
    } cases[] = {{"terms.emissive", "emissive (E)"},
                 {"light4.on", "on (4)"},
                 {"view.meshResolution", "mesh resolution (M, m)"},
                 {"animation.step", "speed (F, f)"},
                 {"view.shadingModel", "shading model (G)"},
                 {"camera.azimuth", "azimuth (left, right)"},
                 {"camera.elevation", "elevation (up, down)"},
                 {"camera.zoom", "zoom (Home, End)"},
                 {"split.on", "split view (X)"},
                 {"split.divider", "divider ([, ])"},
                 {"global.ambient", "ambient"},
                 {"animation.clock", "clock"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetParameterInfo(FindParameter(c.name)).label, c.label) << c.name;
    }
}

// Entries are written one after another with no reset between them, so each is checked with the
// earlier changes still in force. The light checks use the current view for that reason.
TEST_F(ParameterTableTest, EveryValueWrittenIsReadBackWhereOpenGlHoldsIt) {
    for (int i = 0; i < ParameterCount(); ++i) {
        const ParameterInfo& info = GetParameterInfo(i);
        SCOPED_TRACE(info.name);
        const ParameterValue value = ChangedValue(i);
        ParameterResult result;
        // The capture surrounds the write alone, so whatever stands on standard error belongs to
        // this entry.
        const CapturedOutput output = CaptureOutput([&] { result = SetParameter(i, value); });
        EXPECT_TRUE(result.accepted);
        EXPECT_EQ(output.err, "") << "a value in range is written without a note";
        ExpectLanded(info, value);
        // Asked once per entry, which ties an OpenGL error to the entry named in the trace and
        // keeps it from being blamed on a later one.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(ParameterTableTest, ResetRestoresTheStartStateByteForByte) {
    const std::vector<std::uint8_t> startBuffer = ReadWholeUniformBuffer();
    CaptureOutput([] {
        for (int i = 0; i < ParameterCount(); ++i) {
            SetParameter(i, ChangedValue(i));
        }
    });
    // Without this, a table that wrote nothing at all would pass the comparisons after the reset.
    ASSERT_NE(ReadWholeUniformBuffer(), startBuffer);

    // One value alone: that one goes back, another changed one stays.
    const int diffuse = FindParameter("light1.diffuse");
    CaptureOutput([&] { ResetParameter(diffuse); });
    const std::vector<std::uint8_t> afterOne = ReadWholeUniformBuffer();
    // 0.8 0.8 0.8 is the light's start colour; the changed value was 0.37 0.61 0.83 for a range
    // from 0 to 1.
    ExpectVector3At(afterOne, LightOffset(0, lDiffuseColor), {0.8, 0.8, 0.8});
    // The emissive switch was turned over in the loop and has to stay so; a single reset that put
    // back the whole table would be caught here.
    EXPECT_NE(WordAt(afterOne, GlobalOffset(gEnableEmissive)),
              WordAt(startBuffer, GlobalOffset(gEnableEmissive)));

    CaptureOutput([] { ResetAllParameters(); });
    EXPECT_EQ(ReadWholeUniformBuffer(), startBuffer);
    // The texts cover entries that have no place in the uniform buffer, such as the clock's value
    // and the mesh resolution.
    for (int i = 0; i < ParameterCount(); ++i) {
        EXPECT_EQ(GetParameterText(i), GetParameterStartText(i)) << GetParameterInfo(i).name;
    }
    // Everything else the entries reach: the frame is the program's first frame exactly.
    const RgbaImage frame = RenderFrameOffscreen(FirstFrame().width, FirstFrame().height);
    EXPECT_TRUE(frame.rgba == FirstFrame().rgba) << "the frame after the reset differs";
}

TEST_F(ParameterTableTest, RefusedValuesLeaveEverythingAsItWasAndSaySo) {
    const struct {
        // Names and texts are std::string because one text has a NUL in its middle, which needs an
        // explicit length, and others are millions of characters long. In the message the NUL is
        // spelled \x00, followed by the 0 that came after it.
        std::string name;
        // Some texts look like numbers and still have to be refused. 1e-200 is not zero, but its
        // square, 1e-400, is below what a double can hold, so the length would come out as 0 and
        // could not be divided by. 0x10 would be 16 to the C library's parser.
        std::string text;
        const char* message;
    } cases[] = {
        {"floor.shininess", "shiny",
         "ParameterTable: \"shiny\" is not a number; floor.shininess keeps 80.\n"},
        {"floor.shininess", "nan",
         "ParameterTable: \"nan\" is not a finite number; floor.shininess keeps 80.\n"},
        {"light1.diffuse", "0.5 inf 0.5",
         "ParameterTable: \"0.5 inf 0.5\" is not a finite number; light1.diffuse keeps 0.8 0.8 "
         "0.8.\n"},
        {"light1.linear", "-inf",
         "ParameterTable: \"-inf\" is not a finite number; light1.linear keeps 0.\n"},
        {"light4.direction", "0 0 0",
         "ParameterTable: \"0 0 0\" has no direction; light4.direction keeps 0 -1 -0.5.\n"},
        {"view.wireframe", "maybe",
         "ParameterTable: \"maybe\" is neither on nor off; view.wireframe keeps off.\n"},
        {"floor.glow", "1", "ParameterTable: no parameter is named \"floor.glow\".\n"},
        // What the text rules refuse, whichever panel or link it comes from.
        {"light4.direction", "1e-200 0 0",
         "ParameterTable: \"1e-200 0 0\" is too short to have a direction; light4.direction keeps "
         "0 -1 -0.5.\n"},
        {"view.meshResolution", "0x10",
         "ParameterTable: \"0x10\" is not a decimal number; view.meshResolution keeps 4.\n"},
        {"floor.shininess",
         std::string("8\0"
                     "0",
                     3),
         "ParameterTable: \"8\\x000\" has a NUL character in it; floor.shininess keeps 80.\n"},
        {"light1.diffuse", "0,5 1 1",
         "ParameterTable: \"0,5 1 1\" has a decimal comma where a decimal point belongs (0.5, not "
         "0,5); light1.diffuse keeps 0.8 0.8 0.8.\n"},
        {"floor.shininess", std::string(3000000, '7'),
         "ParameterTable: \"7777777777777777777777777777777777777777...\" is longer than 256 "
         "characters; floor.shininess keeps 80.\n"},
        {std::string(3000000, 'x'), "1",
         "ParameterTable: no parameter is named "
         "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\".\n"},
        {"view.shadingModel", "flat",
         "ParameterTable: \"flat\" is not one of phong, blinn-phong, gouraud-phong, "
         "gouraud-blinn-phong; view.shadingModel keeps phong.\n"},
    };
    const std::vector<std::uint8_t> startBuffer = ReadWholeUniformBuffer();
    for (const auto& c : cases) {
        // Cut to 40 characters so that a failure does not print a text of three million.
        SCOPED_TRACE(c.text.substr(0, 40));
        const NamedWrite w = SetByName(c.name, c.text);
        EXPECT_FALSE(w.result.accepted);
        EXPECT_EQ(w.result.message, c.message);
        EXPECT_EQ(w.printed, c.message) << "on standard error, where the page shows it too";
    }
    // One comparison after the loop is enough: a refused value that had reached the buffer would
    // still be there.
    EXPECT_EQ(ReadWholeUniformBuffer(), startBuffer);
    // The material's exponent and the wireframe switch are not in the buffer compared above, so
    // they are looked at on their own.
    EXPECT_EQ(floorMaterial.SpecularExponent, 80.0f);
    EXPECT_FALSE(wireframeMode);
    // Given as a number, the value does not pass through the text parser, so the numeric way in
    // must refuse it too. Range comparisons alone would not stop a NaN, because each of them is
    // false. The message shows it without quotes, there being no text to quote.
    const ParameterValue nan{{std::nan(""), 0.0, 0.0}};
    const CapturedOutput out = CaptureOutput(
        [&] { EXPECT_FALSE(SetParameter(FindParameter("camera.zoom"), nan).accepted); });
    EXPECT_EQ(out.err, "ParameterTable: nan is not a finite number; camera.zoom keeps 0.\n");
    EXPECT_EQ(ReadWholeUniformBuffer(), startBuffer);
}

TEST_F(ParameterTableTest, ValuesOutOfRangeAreClampedWithANote) {
    // Components are clamped one by one: in "-1, 0.5, 2" the first becomes 0, the second stays and
    // the third becomes 1. A comma followed by a space separates components here, unlike the
    // decimal comma in "0,5", which is refused.
    const struct {
        const char* name;
        const char* text;
        const char* now;  // the value the entry then holds
        const char* message;
    } cases[] = {
        {"floor.shininess", "300", "128",
         "ParameterTable: \"300\" is outside 0 to 128; floor.shininess is set to 128.\n"},
        {"light2.specular", "-1, 0.5, 2", "0 0.5 1",
         "ParameterTable: \"-1, 0.5, 2\" is outside 0 to 1; light2.specular is set to 0 0.5 1.\n"},
        {"view.meshResolution", "1000", "80",
         "ParameterTable: \"1000\" is outside 3 to 80; view.meshResolution is set to 80.\n"},
        {"camera.elevation", "2", "1.5208",
         "ParameterTable: \"2\" is outside -1.5208 to 1.5208; camera.elevation is set to "
         "1.5208.\n"},
        {"light4.cutoff", "30", "30", ""},  // in range: no note
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NamedWrite w = SetByName(c.name, c.text);
        // A clamped value counts as accepted, although it comes with a message; callers cannot
        // take a non-empty message for a refusal.
        EXPECT_TRUE(w.result.accepted);
        EXPECT_EQ(w.result.message, c.message);
        EXPECT_EQ(w.printed, c.message);
        EXPECT_EQ(GetParameterText(FindParameter(c.name)), c.now);
    }
    EXPECT_EQ(meshResolution, 80);
    // This is a quarter turn less 0.05 radians, 1.5707963 - 0.05. The text form rounds it to
    // 1.5208, so the full number is compared apart from the table of texts.
    EXPECT_EQ(cameraElevation, 1.5207963267948965) << "the Up key's own limit";
    // Light 4 has index 3. The 30 degrees set in the last case must be in the buffer as their
    // cosine, about 0.866.
    EXPECT_EQ(FloatAt(ReadWholeUniformBuffer(), LightOffset(3, lSpotCosCutoff)),
              static_cast<float>(std::cos(30.0 * 3.14159265358979323846 / 180.0)));
}

namespace {

// The back wall (z = -5, x from -5 to 5, y from 0 to 5, facing +z), white where its texture
// was, seen through `view` and `projection` in a width x height frame: for each pixel whose
// centre sees the wall, the CPU's colour of that wall point with the demo's current lighting
// and the objects' material, against the drawn pixel.
struct WallComparison {
    // Counts the pixels left after the edge, depth and step tests; the caller sets a lower bound
    // on it, so that a picture without a visible wall cannot pass.
    int compared = 0;
    int mismatched = 0;
    int differentFromStart = 0;  // pixels where the CPU's colour moved from the start's
    std::string firstMismatch;
};

Vector3 ShadeWall(const PhongMaterial& material, const PhongGlobal& global,
                  const std::vector<PhongLight>& lights, const Vector3& eyePoint,
                  const Vector3& eyeNormal, bool* nearStep) {
    // The point and the normal are in eye space. The colour passed for the texture is white,
    // matching the texture the test binds, so it leaves the lighting result unscaled.
    const ReferenceShade shade = ShadePhong(global, lights, material, eyePoint, eyeNormal);
    *nearStep = shade.nearStep;
    return TexturedColour(shade, {1.0, 1.0, 1.0});
}

// Clamped before rounding, as the frame buffer does: 1.3 gives 255, and 0.5 gives 127.5, which
// rounds up to 128.
int Channel(double c) {
    return static_cast<int>(std::lround(255.0 * std::clamp(c, 0.0, 1.0)));
}

// Each pixel is followed back to a point on the wall, tested for visibility by its depth, and
// shaded twice: with the scene's current lighting for the expected colour, and with the start
// values passed in to see whether the change shows.
WallComparison CompareWall(const RgbaImage& frame, const std::vector<float>& depth,
                           const std::vector<PhongLight>& startLights,
                           const PhongMaterial& startMaterial, const PhongGlobal& startGlobal) {
    const int width = frame.width, height = frame.height;
    glm::dmat4 view, projection;
    for (int i = 0; i < 16; ++i) {
        // The first index is the column and the second the row: element 12 goes to column 3, row
        // 0, which is the x translation.
        view[i / 4][i % 4] = viewMatrix.m[i];  // both by columns
        projection[i / 4][i % 4] = projMatrix.m[i];
    }
    // The inverse takes normalized device coordinates back to world space, which is where the
    // wall's plane and edges are known.
    const glm::dmat4 toWorld = glm::inverse(projection * view);
    const std::vector<PhongLight> lights(sceneLights, sceneLights + 4);
    // The wall is flat, so one normal serves the whole picture; it is turned into eye space to
    // match the points.
    Vector3 normal(0.0, 0.0, 1.0);
    viewMatrix.TransformDirection(normal);
    WallComparison result;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The half puts the sample at the pixel's centre. Row 0 is the bottom row, as
            // glReadPixels delivers it, so ny grows with y.
            const double nx = 2.0 * (x + 0.5) / width - 1.0, ny = 2.0 * (y + 0.5) / height - 1.0;
            // The pixel's points on the near and the far plane; divided by w, they are the two
            // ends of its line of sight in world space.
            glm::dvec4 a = toWorld * glm::dvec4(nx, ny, -1.0, 1.0);
            glm::dvec4 b = toWorld * glm::dvec4(nx, ny, 1.0, 1.0);
            a /= a.w;
            b /= b.w;
            // Solves a.z + t * (b.z - a.z) = -5 for the share of the way along the line. From z =
            // 9 to z = -11, for example, t is -14 / -20 = 0.7.
            const double t = (-5.0 - a.z) / (b.z - a.z);
            const glm::dvec3 p = glm::dvec3(a) + t * (glm::dvec3(b) - glm::dvec3(a));
            // The margin of 0.02 drops pixels at the border, where the centre may see the wall in
            // the calculation but not in the drawn picture.
            if (p.x < -4.98 || p.x > 4.98 || p.y < 0.02 || p.y > 4.98) {
                continue;  // not the wall, or on its edge
            }
            const glm::dvec4 clip = projection * view * glm::dvec4(p, 1.0);
            // The wall point's depth is mapped from -1..1 to 0..1, the default depth range, so
            // that it can be compared with the depth buffer.
            const double windowDepth = 0.5 * clip.z / clip.w + 0.5;
            if (std::fabs(depth[static_cast<size_t>(y * width + x)] - windowDepth) > 1e-4) {
                continue;  // something in front: the floor, a light marker
            }
            const Vector3 eye = EyePoint(viewMatrix, {p.x, p.y, p.z});
            bool nearStep = false, startNearStep = false;
            // Expected colour from the lighting and material in force now; these are the scene's
            // own globals, which the table has just written.
            const Vector3 c =
                ShadeWall(objectMaterial, globalLighting, lights, eye, normal, &nearStep);
            // The same wall point under the start lighting. It plays no part in judging the drawn
            // pixel and serves only the count of pixels that moved.
            const Vector3 s =
                ShadeWall(startMaterial, startGlobal, startLights, eye, normal, &startNearStep);
            // Close to a step of the lighting equation, a small rounding difference between the
            // GPU and the CPU can give quite another colour, so such points are not compared.
            if (nearStep) {
                continue;
            }
            const std::uint8_t* px = &frame.rgba[static_cast<size_t>(4 * (y * width + x))];
            const int expected[3] = {Channel(c.x), Channel(c.y), Channel(c.z)};
            const int start[3] = {Channel(s.x), Channel(s.y), Channel(s.z)};
            bool off = false, moved = false;
            for (int i = 0; i < 3; ++i) {
                // The drawn channel may be off by 2 of 255, while a move has to exceed 6, well
                // beyond that tolerance. With 120 expected, 118 to 122 are accepted as drawn, and
                // a start value of 113 or 127 counts as moved.
                off = off || std::abs(px[i] - expected[i]) > 2;
                moved = moved || std::abs(start[i] - expected[i]) > 6;
            }
            ++result.compared;
            result.differentFromStart += moved ? 1 : 0;
            // The count goes up for each pixel that is off, but the text is made for the first
            // alone, when the count was still 0.
            if (off && result.mismatched++ == 0) {
                result.firstMismatch =
                    "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): drawn " +
                    std::to_string(px[0]) + " " + std::to_string(px[1]) + " " +
                    std::to_string(px[2]) + ", expected " + std::to_string(expected[0]) + " " +
                    std::to_string(expected[1]) + " " + std::to_string(expected[2]);
            }
        }
    }
    return result;
}

}  // namespace

TEST_F(ParameterTableTest, ChangedLightingGivesTheCpuReferencesPicture) {
    // A white wall, so that each of its pixels is the lighting equation alone.
    const GLuint white = [] {
        // Four texels of four bytes, all at 255: opaque white.
        const std::vector<std::uint8_t> texels(2 * 2 * 4, 255);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // The default minifying filter reads mipmaps, and this texture has just its base level;
        // without this line it would be incomplete and not sampled as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return texture;
    }();
    // The scene's own texture is kept so that it can be put back at the end.
    const GLuint wallTexture = textures[kWallTexture];
    textures[kWallTexture] = white;
    hideObjects = true;  // nothing in front of the wall but the light markers

    // Copies taken before the first write, since the globals they come from change with each
    // configuration.
    const std::vector<PhongLight> startLights(sceneLights, sceneLights + 4);
    const PhongMaterial startMaterial = objectMaterial;
    const PhongGlobal startGlobal = globalLighting;
    const struct {
        const char* what;
        // Pairs of a parameter's name and its text, written in this order through the same call by
        // name as in the tests above; an empty list leaves the start state.
        std::vector<std::pair<const char*, const char*>> writes;
    } configurations[] = {
        {"start", {}},
        {"shininess 3", {{"objects.shininess", "3"}}},
        {"light 1 red, light 3 off", {{"light1.diffuse", "1 0.1 0.1"}, {"light3.on", "off"}}},
        {"light 2 attenuated",
         {{"light2.constant", "0.3"}, {"light2.linear", "0.05"}, {"light2.quadratic", "0.02"}}},
        {"light 1 moved to the wall, bright ambient",
         {{"light1.position", "-2 3 -3"}, {"global.ambient", "0.4 0.3 0.2"}}},
    };
    const int width = FirstFrame().width, height = FirstFrame().height;
    for (const auto& configuration : configurations) {
        SCOPED_TRACE(configuration.what);
        for (const auto& [name, text] : configuration.writes) {
            ASSERT_TRUE(SetByName(name, text).result.accepted) << name;
        }
        OffscreenTarget target(width, height);
        ASSERT_TRUE(target.IsComplete());
        CaptureOutput([] {
            RenderFrame();
            glFinish();
        });
        const RgbaImage frame{width, height, target.ReadRgba()};
        std::vector<float> depth(static_cast<size_t>(width * height));
        // The depth comes from the framebuffer bound at the time, so it is read before Unbind, as
        // the colour is. Each pixel gives one float, in the same order as the colour's groups of
        // four bytes.
        glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        OffscreenTarget::Unbind();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        const WallComparison c = CompareWall(frame, depth, startLights, startMaterial, startGlobal);
        // The filters in CompareWall can drop pixels, and with few or none left a mismatch count
        // of 0 would prove nothing.
        EXPECT_GT(c.compared, 30000) << "the wall fills much of the frame";
        EXPECT_EQ(c.mismatched, 0) << c.firstMismatch;
        if (configuration.writes.empty()) {
            // With no writes, both colours are computed from equal inputs, so not one pixel may
            // count as moved. This also shows that the reference state was taken correctly.
            EXPECT_EQ(c.differentFromStart, 0);
        } else {
            // A change that hardly altered the expected picture would let a frame drawn with the
            // old lighting pass as well.
            EXPECT_GT(c.differentFromStart, 2000) << "the change shows on the wall";
        }
        std::string file = configuration.what;
        // Spaces become hyphens and other characters stay: "shininess 3" is written to
        // wall-shininess-3.png.
        std::replace(file.begin(), file.end(), ' ', '-');
        WritePng("wall-" + file + ".png", frame);
        // Each configuration starts from the start state, so its picture shows its own writes and
        // none of the one before.
        CaptureOutput([] { ResetAllParameters(); });
        hideObjects = true;  // the reset brought the objects back
    }
    // The wall gets its own texture back before the white one is deleted, so the scene is not left
    // with a deleted name.
    textures[kWallTexture] = wallTexture;
    glDeleteTextures(1, &white);
}
