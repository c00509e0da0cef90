// Parameter values as typed and shown: what is read, what is refused and why, the range
// rule, and the cut-off's degrees against its cosine. No OpenGL.
#include "app/ParameterText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// One row gives a text, the kind it is parsed as and the expected outcome. The first test compares
// ok and problem on every row but v0 to v2 only where ok is true, so the zeros in a refused row
// are filler. The text is a std::string because some rows hold a NUL, which would cut a C string
// short.
struct ParseCase {
    std::string text;
    ParameterKind kind;
    bool ok;
    double v0, v1, v2;    // the value when read
    const char* problem;  // why it is refused otherwise
};

using K = ParameterKind;
// Messages are compared whole, so a change of wording in the parser must be repeated here.
const char kDecimalComma[] = "has a decimal comma where a decimal point belongs (0.5, not 0,5)";
// An accepted row needs an empty problem, since that is compared too. The kind decides as much as
// the text: "0 0 0" is read as a position but refused as a direction, and "0" is a valid switch.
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
    // Decimal numbers only: strtod's hexadecimal, and words that are no number whole.
    {".5", K::kNumber, true, 0.5, 0, 0, ""},
    {"+5.E-1", K::kNumber, true, 0.5, 0, 0, ""},
    {"0x10", K::kInteger, false, 0, 0, 0, "is not a decimal number"},
    {"-0X1p3", K::kNumber, false, 0, 0, 0, "is not a decimal number"},
    {"0 0x1 0", K::kColour, false, 0, 0, 0, "is not a decimal number"},
    {"1.5.2", K::kNumber, false, 0, 0, 0, "is not a number"},
    {"2e", K::kNumber, false, 0, 0, 0, "is not a number"},
    {".", K::kNumber, false, 0, 0, 0, "is not a number"},
    // A direction must keep its length once squared: 1e-154 squared is below every normal
    // double, 1e-150 squared is not.
    {"1e-200 0 0", K::kDirection, false, 0, 0, 0, "is too short to have a direction"},
    {"0 -1e-154 1e-160", K::kDirection, false, 0, 0, 0, "is too short to have a direction"},
    {"1e-150 0 0", K::kDirection, true, 1e-150, 0, 0, ""},
    {"1e-200 0 0", K::kPosition, true, 1e-200, 0, 0, ""},  // a place needs no length
    {"1e200 0 0", K::kDirection, true, 1e200, 0, 0, ""},   // clamped later, to 1 0 0
    // A comma between two digits is a separator only among numbers apart by commas alone.
    {"0,5 1", K::kColour, false, 0, 0, 0, kDecimalComma},
    {"0,5", K::kNumber, false, 0, 0, 0, kDecimalComma},
    {"1,000", K::kInteger, false, 0, 0, 0, kDecimalComma},
    {"0,5, 0,5, 0,5", K::kColour, false, 0, 0, 0, kDecimalComma},
    {"0,2 0,4 0,6", K::kColour, false, 0, 0, 0, kDecimalComma},
    {"1,2,3", K::kColour, true, 1, 2, 3, ""},
    {"0.2, 0.4,0.6", K::kColour, true, 0.2, 0.4, 0.6, ""},
    {"1 ,2 , 3", K::kPosition, true, 1, 2, 3, ""},
    // A NUL ends the text for strtod, which would read "0.5" and stop.
    {std::string("0.5\0"
                 "9",
                 5),
     K::kNumber, false, 0, 0, 0, "has a NUL character in it"},
    {std::string("on\0", 3), K::kSwitch, false, 0, 0, 0, "has a NUL character in it"},
    {std::string(255, ' ') + "7", K::kInteger, true, 7, 0, 0, ""},
    {std::string(256, ' ') + "7", K::kInteger, false, 0, 0, 0, "is longer than 256 characters"},
    {std::string(257, '1'), K::kSwitch, false, 0, 0, 0, "is longer than 256 characters"},
    // The cap counts characters, not the bytes of UTF-8: 200 times "é" is 400 bytes.
    {[] {
         // 400 bytes would exceed a cap of 256 counted in bytes, and the row would then get the
         // length message instead of "is not a number".
         std::string e;
         for (int i = 0; i < 200; ++i)
             e += "\xC3\xA9";
         return e;
     }(),
     K::kNumber, false, 0, 0, 0, "is not a number"},
};

}  // namespace

TEST(ParameterText, ReadsValuesAndRefusesWhatIsNone) {
    for (const ParseCase& c : parseCases) {
        // Quoting keeps the trace to one short line, even for the rows with a NUL or 257
        // characters.
        SCOPED_TRACE(QuoteParameterText(c.text));
        const ParsedValue parsed = ParseParameterText(c.text, c.kind);
        EXPECT_EQ(parsed.ok, c.ok);
        EXPECT_EQ(parsed.problem, c.problem);
        if (c.ok) {
            // The comparison is exact: the text must give the same double as the literal in the
            // table. Going through float would already fail on 0.2, and 1e-400 must come out as 0
            // itself.
            EXPECT_EQ(parsed.value.v[0], c.v0);
            EXPECT_EQ(parsed.value.v[1], c.v1);
            EXPECT_EQ(parsed.value.v[2], c.v2);
        }
    }
}

// A choice is stored as the index of its option, as a double in v[0]. The name matches whatever
// its case and outer spaces, but only whole: "blinn" is no short form of "blinn-phong", and the
// index "1" is not accepted as text.
TEST(ParameterText, AChoiceIsOneOfItsOptionsByName) {
    // The order matters twice: it sets the index each name gives and the order of the names in the
    // refusal message. The descriptions do not appear in that message.
    const ParameterOptions options = {{"phong", "per pixel, reflection vector"},
                                      {"blinn-phong", "per pixel, halfway vector"}};
    const struct {
        const char* text;
        bool ok;
        double index;
    } cases[] = {{"phong", true, 0}, {" Blinn-Phong ", true, 1}, {"blinn", false, 0},
                 {"1", false, 0},    {"phong phong", false, 0},  {"", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedValue parsed = ParseParameterText(c.text, K::kChoice, options);
        EXPECT_EQ(parsed.ok, c.ok);
        EXPECT_EQ(parsed.problem, c.ok ? "" : "is not one of phong, blinn-phong");
        // Unlike the table test, this checks the value after a refusal too: it must be 0.
        EXPECT_EQ(parsed.value.v[0], c.index);
    }
    // Formatting goes the other way, from index to name. An index past the last option falls back
    // to its number instead of reading outside the list.
    EXPECT_EQ(FormatParameterValue({{1.0}}, K::kChoice, options), "blinn-phong");
    EXPECT_EQ(FormatParameterValue({{2.0}}, K::kChoice, options), "2") << "no such option";
    bool clamped = false;
    // A choice is rounded before its range is checked: 1.4 becomes 1, which lies within 0 to 1, so
    // the flag stays false.
    EXPECT_EQ(ClampParameterValue({{1.4}}, K::kChoice, {0.0, 1.0}, &clamped).v[0], 1.0);
    EXPECT_FALSE(clamped);
}

// At most 40 bytes of the text are shown, with "..." inside the quotes when something was cut. A
// control character becomes \x and two hex digits, so in the newline and tab case the 2 after \x0A
// and the 3 after \x09 are characters of the text itself.
TEST(ParameterText, AQuotedTextIsOneShortLine) {
    // 40 is the longest length shown whole; one more character brings the dots.
    const std::string forty(40, 'x');
    const struct {
        std::string text, quoted;
    } cases[] = {
        {"0.5 1", "\"0.5 1\""},
        {forty, "\"" + forty + "\""},
        {forty + "y", "\"" + forty + "...\""},
        {std::string(3000000, 'z'), "\"" + std::string(40, 'z') + "...\""},
        {"1\n2\t3", "\"1\\x0A2\\x093\""},
        {std::string("a\0b", 3), "\"a\\x00b\""},
        {"\x7F", "\"\\x7F\""},
        // Not into a character of UTF-8: "é" at bytes 39 and 40 is left out whole.
        {std::string(39, 'x') + "\xC3\xA9" + "y", "\"" + std::string(39, 'x') + "...\""},
        {std::string(38, 'x') + "\xC3\xA9" + "y", "\"" + std::string(38, 'x') + "\xC3\xA9...\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteParameterText(c.text), c.quoted) << c.quoted;
    }
}

// The flag reports a value moved by the range, not by rounding. With 3 to 80, 2.6 rounds to 3 and
// 80.4 to 80, both unflagged, while 81 is still outside once rounded and is flagged.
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
        // Starting from the opposite of the expected flag makes a call that never writes it fail,
        // whether true or false is expected.
        bool clamped = !c.clamped;
        const ParameterValue v = ClampParameterValue(c.given, c.kind, c.range, &clamped);
        // Only the components the kind uses are compared; the others are left unchecked.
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
    // The sum is computed in binary floating point, yet the text must be the short decimal a
    // person would type, with no tail of rounding digits.
    EXPECT_EQ(FormatParameterValue({{0.25 + 30 * 0.01}}, K::kNumber), "0.55");
    EXPECT_EQ(FormatParameterValue({{80.0}}, K::kInteger), "80");
    // The formatted text goes straight back into the parser, so the separators and signs that one
    // writes must be ones the other reads.
    const ParsedValue back =
        ParseParameterText(FormatParameterValue({{0, -1, -0.5}}, K::kDirection), K::kDirection);
    // A fatal check, because the component below is only worth comparing if the text was read.
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.value.v[2], -0.5);
}

TEST(ParameterText, CutoffDegreesAndCosinesConvert) {
    EXPECT_NEAR(DegreesOfCosine(0.95), 18.194872338766785, 1e-12);
    // 0.95f is widened to double, turned into degrees and back, then narrowed. The error made in
    // double is far smaller than the step between floats, so the very same float must return.
    EXPECT_EQ(static_cast<float>(CosineOfDegrees(DegreesOfCosine(0.95f))), 0.95f);
    // 60 degrees has no exact value in radians, hence the tolerance; 0 degrees has one, so the
    // next check can be exact.
    EXPECT_NEAR(CosineOfDegrees(60.0), 0.5, 1e-15);
    EXPECT_EQ(CosineOfDegrees(0.0), 1.0);
    EXPECT_EQ(DegreesOfCosine(1.0000001), 0.0) << "a cosine just past 1 gives 0, not NaN";
}
