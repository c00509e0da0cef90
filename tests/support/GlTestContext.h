// The tests' OpenGL context and the fixture of the tests that call OpenGL.
//
// GL tests derive their fixture from GlTest. Where no context can be made (no display, or
// no OpenGL 3.1), the test fails when the environment variable CI is set and is skipped with
// the reason otherwise; a binary with skipped tests exits with CTest's skip code, and its
// report marks each skipped test that asked for the context as needing OpenGL (TestMain.cpp).
// The pixels of a hidden window cannot be read back reliably: tests that read pixels render
// into an OffscreenTarget.
#pragma once

#include <gtest/gtest.h>

#include "support/HiddenGlContext.h"

// The tests share the benchmarks' hidden window and context.
using GlTestContext = HiddenGlContext;

// Fixture for tests that call OpenGL.
class GlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
