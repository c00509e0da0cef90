// The always-on assertion: it reports condition, source and line, and aborts.
#include "common/Assert.h"

#include <gtest/gtest.h>

namespace {

constexpr int kCheckLine = __LINE__ + 3;  // the line of the PH_ASSERT below

int CheckedHalf(int value) {
    PH_ASSERT("AssertTest", value % 2 == 0);
    return value / 2;
}

}  // namespace

TEST(PhAssert, PassingConditionReturnsNormally) {
    EXPECT_EQ(CheckedHalf(8), 4);
}

TEST(PhAssertDeathTest, FailingConditionReportsTextSourceAndLineThenAborts) {
    const std::string expected =
        "Assertion failed: value % 2 == 0, AssertTest, line " + std::to_string(kCheckLine);
    EXPECT_DEATH(CheckedHalf(3), expected);
}
