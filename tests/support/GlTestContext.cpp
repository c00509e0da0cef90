// The fixture of the tests that call OpenGL.
#include "support/GlTestContext.h"

#include <cstdlib>

void GlTest::SetUp() {
    if (!GlTestContext::Acquire()) {
        if (std::getenv("CI") != nullptr) {
            FAIL() << "OpenGL context required under CI: " << GlTestContext::FailureReason();
        }
        // The binary's closing report (TestMain.cpp) says what the tests need.
        GTEST_SKIP() << "no OpenGL context: " << GlTestContext::FailureReason();
    }
    GlTestContext::DrainErrors();
}

void GlTest::TearDown() {
    GlTestContext::DrainErrors();
}
