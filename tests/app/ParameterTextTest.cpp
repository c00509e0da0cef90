// Parameter values as typed and shown: what is read, what is refused and why, the range
// rule, and the cut-off's degrees against its cosine. No OpenGL.
#include "app/ParameterText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct ParseCase {
    const char* text;
    ParameterKind kind;
    bool ok;
    double v0, v1, v2;    // the value when read
    const char* problem;  // why it is refused otherwise
};

using K = ParameterKind;
const ParseCase parseCases[] = {
    {"0.25", K::kNumber, true, 0.25, 0, 0, ""},
    {"  -3e2 ", K::kNumber, true, -300, 0, 0, ""},
    {"1e-400", K::kNumber, true, 0, 0, 0, ""},  // an underflow is a number near 0
    {"7", K::kInteger, true, 7, 0, 0, ""},
    {"0.2 0.4, 0.6", K::kColour, true, 0.2, 0.4, 0.6, ""},
    {"0,0,-1", K::kDirection, true, 0, 0, -1, ""},
    {"0 0 0", K::kPosition, true, 0, 0, 0, ""},  // a light may stand at the origin
    {"ON", K::kSwitch, true, 1, 0, 0, ""},
    {"false", K::kSwitch, true, 0, 0, 0, ""},
    {"0", K::kSwitch, true, 0, 0, 0, ""},
    {"abc", K::kNumber, false, 0, 0, 0, "is not a number"},
    {"0.5x", K::kNumber, false, 0, 0, 0, "is not a number"},
    {"", K::kNumber, false, 0, 0, 0, "is not one number"},
    {"1 2", K::kNumber, false, 0, 0, 0, "is not one number"},
    {"nan", K::kNumber, false, 0, 0, 0, "is not a finite number"},
    {"-NaN", K::kNumber, false, 0, 0, 0, "is not a finite number"},
    {"inf", K::kNumber, false, 0, 0, 0, "is not a finite number"},
    {"-infinity", K::kInteger, false, 0, 0, 0, "is not a finite number"},
    {"1e999", K::kNumber, false, 0, 0, 0, "is not a finite number"},
    {"0.1 0.2", K::kColour, false, 0, 0, 0, "is not three numbers"},
    {"0.1 nan 0.2", K::kColour, false, 0, 0, 0, "is not a finite number"},
    {"0.1 red 0.2", K::kColour, false, 0, 0, 0, "is not a number"},
    {"0 0 0", K::kDirection, false, 0, 0, 0, "has no direction"},
    {"yes", K::kSwitch, false, 0, 0, 0, "is neither on nor off"},
    {"on off", K::kSwitch, false, 0, 0, 0, "is neither on nor off"},
};

}  // namespace

TEST(ParameterText, ReadsValuesAndRefusesWhatIsNone) {
    for (const ParseCase& c : parseCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const ParsedValue parsed = ParseParameterText(c.text, c.kind);
        EXPECT_EQ(parsed.ok, c.ok);
        EXPECT_EQ(parsed.problem, c.problem);
        if (c.ok) {
            EXPECT_EQ(parsed.value.v[0], c.v0);
            EXPECT_EQ(parsed.value.v[1], c.v1);
            EXPECT_EQ(parsed.value.v[2], c.v2);
        }
    }
}

TEST(ParameterText, ClampsEachComponentAndRoundsIntegers) {
    const struct {
        ParameterKind kind;
        ParameterRange range;
        ParameterValue given, expected;
        bool clamped;
    } cases[] = {
        {K::kColour, {0.0, 1.0}, {{-0.5, 0.5, 1.5}}, {{0.0, 0.5, 1.0}}, true},
        {K::kColour, {0.0, 1.0}, {{0.0, 1.0, 0.3}}, {{0.0, 1.0, 0.3}}, false},  // bounds belong
        {K::kInteger, {3.0, 80.0}, {{2.6}}, {{3.0}}, false},  // rounded, then in range
        {K::kInteger, {3.0, 80.0}, {{80.4}}, {{80.0}}, false},
        {K::kInteger, {3.0, 80.0}, {{81.0}}, {{80.0}}, true},
        {K::kNumber, {0.0, 128.0}, {{-1e300}}, {{0.0}}, true},
        {K::kNumber, {0.0, 128.0}, {{127.9}}, {{127.9}}, false},  // numbers are not rounded
    };
    for (const auto& c : cases) {
        bool clamped = !c.clamped;
        const ParameterValue v = ClampParameterValue(c.given, c.kind, c.range, &clamped);
        for (int i = 0; i < ComponentCount(c.kind); ++i) {
            EXPECT_EQ(v.v[i], c.expected.v[i]) << c.given.v[0] << ", component " << i;
        }
        EXPECT_EQ(clamped, c.clamped) << c.given.v[0];
    }
}

TEST(ParameterText, FormatsAsAStudentTypesAndReadsBack) {
    EXPECT_EQ(FormatParameterValue({{1.0}}, K::kSwitch), "on");
    EXPECT_EQ(FormatParameterValue({{0.0}}, K::kSwitch), "off");
    EXPECT_EQ(FormatParameterValue({{0.4, 0.4, 0.13}}, K::kColour), "0.4 0.4 0.13");
    EXPECT_EQ(FormatParameterValue({{0.25 + 30 * 0.01}}, K::kNumber), "0.55");
    EXPECT_EQ(FormatParameterValue({{80.0}}, K::kInteger), "80");
    const ParsedValue back =
        ParseParameterText(FormatParameterValue({{0, -1, -0.5}}, K::kDirection), K::kDirection);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.value.v[2], -0.5);
}

TEST(ParameterText, CutoffDegreesAndCosinesConvert) {
    EXPECT_NEAR(DegreesOfCosine(0.95), 18.194872338766785, 1e-12);
    EXPECT_EQ(static_cast<float>(CosineOfDegrees(DegreesOfCosine(0.95f))), 0.95f);
    EXPECT_NEAR(CosineOfDegrees(60.0), 0.5, 1e-15);
    EXPECT_EQ(CosineOfDegrees(0.0), 1.0);
    EXPECT_EQ(DegreesOfCosine(1.0000001), 0.0) << "a cosine just past 1 gives 0, not NaN";
}
