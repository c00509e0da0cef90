// Building the demo's programs from the GLSL files with the shader manager.
#include "DemoPrograms.h"

#include <vector>

#include "app/scene/ShadingModels.h"  // the blocks of the demo's programs
#include "lighting/Lumora.h"
#include "shader/GlShaderMgr.h"
#include "support/CaptureOutput.h"

namespace {

// The macro must expand to a string literal, as it is joined to the next one at compile time.
const std::string kShaderDir = PHONG_TEST_DATA_DIR "/../glsl/";

// Returns the driver's log of a shader or program, or "" for handle 0, which a failed build leaves
// and which GL would answer with an error.
std::string InfoLog(GLuint object, bool isProgram) {
    if (object == 0) {
        return "";
    }
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The extra zeroed byte keeps the buffer terminated and non-empty even at length 0, so
    // building the string from log.data() always finds an end.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0) {
        isProgram ? glGetProgramInfoLog(object, length, nullptr, log.data())
                  : glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    return log.data();
}

// Runs load, compile, link and register in that order, each step using the handles of the one
// before. It does not stop at a failure: the handles and flags are kept for the caller to check.
DemoPrograms BuildAndRegister() {
    DemoPrograms built;
    const CapturedOutput output = CaptureOutput([&] {
        // If the first file fails to load, the second is not tried and filesLoaded stays false.
        built.filesLoaded =
            GlShaderMgr::LoadShaderSource((kShaderDir + "Lumora.glsl").c_str()) &&
            GlShaderMgr::LoadShaderSource((kShaderDir + "MyShadersDemo.glsl").c_str());
        const StageBlocks& blocks = BlocksOfStage(LightingStage::PerPixel);  // as the demo's
        const auto compile = [](const std::vector<const char*>& names) {
            return GlShaderMgr::CompileShader(static_cast<int>(names.size()), names.data());
        };
        built.vertexShader = compile(blocks.vertex);
        built.texturedFragmentShader = compile(blocks.textured);
        built.proceduralFragmentShader = compile(blocks.procedural);
        const GLuint textured[] = {built.vertexShader, built.texturedFragmentShader};
        const GLuint procedural[] = {built.vertexShader, built.proceduralFragmentShader};
        // Both programs link the same vertex shader object; only the fragment shader differs.
        built.texturedProgram = GlShaderMgr::LinkProgram(2, textured);
        built.proceduralProgram = GlShaderMgr::LinkProgram(2, procedural);
    });
    built.managerMessages = output.out + output.err;
    built.driverLogs =
        InfoLog(built.vertexShader, false) + InfoLog(built.texturedFragmentShader, false) +
        InfoLog(built.proceduralFragmentShader, false) + InfoLog(built.texturedProgram, true) +
        InfoLog(built.proceduralProgram, true);
    // Captured apart from the build, so that registration messages can be checked without the
    // shader manager's output mixed in.
    const CapturedOutput registration = CaptureOutput([&] {
        built.texturedRegistered = phRegisterShaderProgram(built.texturedProgram);
        built.proceduralRegistered = phRegisterShaderProgram(built.proceduralProgram);
    });
    built.registrationMessages = registration.out + registration.err;
    return built;
}

}  // namespace

const DemoPrograms& RegisteredDemoPrograms() {
    // The static is initialised on the first call only, which needs a current GL context because
    // the build makes GL calls.
    static const DemoPrograms built = BuildAndRegister();
    return built;
}

void LumoraShading::SetUp() {
    GlTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // tested here before any GL work.
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    const DemoPrograms& demo = RegisteredDemoPrograms();
    // The build happens once per process, so a failed one stops every test of this fixture with
    // the same messages. Registration results are not checked here.
    ASSERT_TRUE(demo.filesLoaded) << demo.managerMessages;
    ASSERT_NE(demo.texturedProgram, 0u) << demo.managerMessages;
    ASSERT_NE(demo.proceduralProgram, 0u) << demo.managerMessages;
}
