// The demo's two shader programs, built by the shader manager from the GLSL files of the
// source tree exactly as the demo builds them at start-up, and registered with Lumora.
#pragma once

#include <GL/glew.h>

#include <string>

#include "support/GlTestContext.h"

struct DemoPrograms {
    GLuint vertexShader = 0;
    GLuint texturedFragmentShader = 0;
    GLuint proceduralFragmentShader = 0;
    GLuint texturedProgram = 0;
    GLuint proceduralProgram = 0;
    bool filesLoaded = false;
    std::string managerMessages;  // what the shader manager printed
    std::string driverLogs;       // info logs of the three shaders and two programs
    bool texturedRegistered = false;
    bool proceduralRegistered = false;
    std::string registrationMessages;  // what phRegisterShaderProgram printed
};

// Loads glsl/Lumora.glsl and glsl/MyShadersDemo.glsl, compiles and links both programs
// and registers them, the textured one first, as the demo does. Done on the first call;
// later calls return the same result (block names can be loaded only once per process, and
// the first registration must be this one).
const DemoPrograms& RegisteredDemoPrograms();

// Fixture of the tests that draw with the demo's programs.
class LumoraShading : public GlTest {
  protected:
    void SetUp() override;
    static GLuint Textured() { return RegisteredDemoPrograms().texturedProgram; }
    static GLuint Procedural() { return RegisteredDemoPrograms().proceduralProgram; }
};
