// UniformBlockScratch: member encodings, and members that do not fit are left out.
#include "lighting/UniformBlockScratch.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Checks which bytes the Put calls of UniformBlockScratch produce and which offsets they accept.
// Each test builds a block, writes to it, and reads it back as a copy of all its bytes or as a
// single float. The byte patterns are spelled out low byte first, so they hold on a little-endian
// machine.
std::vector<std::uint8_t> Bytes(const UniformBlockScratch& block) {
    return std::vector<std::uint8_t>(block.Data(), block.Data() + block.Size());
}

float FloatAt(const UniformBlockScratch& block, int offset) {
    float f;
    std::memcpy(&f, block.Data() + offset, sizeof f);
    return f;
}

}  // namespace

TEST(UniformBlockScratch, EncodesEachMemberKindAtItsOffsetAndLeavesOtherBytesZero) {
    UniformBlockScratch block(32);
    // A true flag fills its whole word with ones; a plain integer 1 would fail the check.
    block.PutBool(0, true);
    block.PutBool(4, false);
    block.PutInt(8, -2);
    // The vector takes bytes 12 to 23, so the float at 24 follows without padding.
    block.PutVector3(12, Vector3(0.1, -2.5, 3.0));
    block.PutFloat(24, 40.0f);

    const std::vector<std::uint8_t> bytes = Bytes(block);
    const std::vector<std::uint8_t> flags(bytes.begin(), bytes.begin() + 8);
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    const std::vector<std::uint8_t> minusTwo(bytes.begin() + 8, bytes.begin() + 12);
    EXPECT_EQ(minusTwo, (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(FloatAt(block, 12), 0.1f);
    EXPECT_EQ(FloatAt(block, 16), -2.5f);
    EXPECT_EQ(FloatAt(block, 20), 3.0f);
    EXPECT_EQ(FloatAt(block, 24), 40.0f);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 28, bytes.end()),
              (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(UniformBlockScratch, MembersThatDoNotFitWhollyInsideAreLeftOut) {
    struct Case {
        const char* what;
        int offset;
    };
    // In a block of 16 bytes, even a four-byte member at 13 would end at 17. At INT_MAX - 2,
    // adding the member's size overflows an int.
    const Case cases[] = {
        {"negative offset", -4},
        {"straddling the end", 13},
        {"starting at the end", 16},
        {"far outside", 1 << 20},
        {"near INT_MAX, would wrap", INT_MAX - 2},
        {"INT_MIN", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UniformBlockScratch block(16);
        block.PutVector3(c.offset, Vector3(1.0, 2.0, 3.0));
        block.PutInt(c.offset, 7);
        block.PutBool(c.offset, true);
        block.PutFloat(c.offset, 1.0f);
        EXPECT_EQ(Bytes(block), std::vector<std::uint8_t>(16, 0));
    }
}

TEST(UniformBlockScratch, MemberEndingExactlyAtTheEndFits) {
    UniformBlockScratch block(16);
    // 4 + 12 = 16, the block's size.
    block.PutVector3(4, Vector3(1.0, 2.0, 3.0));
    EXPECT_EQ(FloatAt(block, 12), 3.0f);
}

TEST(UniformBlockScratch, SizeZeroOrLessIsAnEmptyBlockThatTakesNothing) {
    for (int size : {0, -112}) {
        UniformBlockScratch block(size);
        block.PutBool(0, true);
        EXPECT_EQ(block.Size(), 0);
    }
}
