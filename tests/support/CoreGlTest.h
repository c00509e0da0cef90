// The fixture of the tests that run the demo on a 3.3 core forward-compatible context, the
// kind the demo makes where the default context is too old (macOS). A core context has no
// default vertex array and none of the removed fixed-function calls, so whatever relies on
// them shows up as an OpenGL error or a changed picture.
//
// The window (hidden, 800 x 600) is made on the first SetUp and kept to the end of the
// process: terminating the window library would unload the driver, whose one-time allocations
// the sanitizer build could then not tell apart. Where no core context can be made, the test
// fails when the environment variable CI is set and is skipped with the reason otherwise.
#pragma once

#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "support/CaptureOutput.h"

class CoreGlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    // Sets the demo up on the core context as the program does, in its run directory (the
    // scene reads its files from the working directory); what it printed.
    CapturedOutput PrepareDemoInRunDirectory();

    GLFWwindow* window = nullptr;
};
