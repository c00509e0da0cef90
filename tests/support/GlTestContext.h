// One real OpenGL context per test binary: a hidden GLFW window with GLEW loaded.
//
// GL tests derive their fixture from GlTest. Where no context can be made (no display, or
// no OpenGL 3.1), the test fails when the environment variable CI is set and is skipped with
// the reason otherwise; a binary with skipped tests exits with CTest's skip code. The pixels of a
// hidden window cannot be read back reliably: tests that read pixels render into an
// OffscreenTarget.
#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

class GlTestContext {
  public:
    // Makes the shared context on first use; true when it is current and loaded.
    static bool Acquire();
    // Why Acquire failed (empty after success).
    static const std::string& FailureReason();
    // The window that owns the context (null before a successful Acquire).
    static GLFWwindow* Window();
    // Drains the OpenGL error queue so that one test's errors never leak into the next.
    static void DrainErrors();
};

// Fixture for tests that call OpenGL.
class GlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
