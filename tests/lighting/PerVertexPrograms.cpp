// Building the demo's per-vertex programs in a test binary.
#include "PerVertexPrograms.h"

#include <vector>

#include "DemoPrograms.h"
#include "app/scene/ShadingModels.h"
#include "lighting/Lumora.h"
#include "shader/GlShaderMgr.h"
#include "support/CaptureOutput.h"

namespace {

// Compiles and links two programs from the demo's per-vertex block lists, registers both with
// Lumora and keeps them in a static for later callers. The demo programs must come first, because
// they load the blocks and fix the buffer layout.
GLuint Compile(const std::vector<const char*>& blocks) {
    return GlShaderMgr::CompileShader(static_cast<int>(blocks.size()), blocks.data());
}

PerVertexPrograms BuildAndRegister() {
    RegisteredDemoPrograms();  // the files in the store, the layout learnt
    PerVertexPrograms built;
    const CapturedOutput output = CaptureOutput([&] {
        const StageBlocks& blocks = BlocksOfStage(LightingStage::PerVertex);
        const GLuint vertexShader = Compile(blocks.vertex);
        // One vertex shader object serves both programs; only the fragment shader differs.
        const GLuint textured[] = {vertexShader, Compile(blocks.textured)};
        const GLuint procedural[] = {vertexShader, Compile(blocks.procedural)};
        built.textured = GlShaderMgr::LinkProgram(2, textured);
        built.procedural = GlShaderMgr::LinkProgram(2, procedural);
        phRegisterShaderProgram(built.textured);
        phRegisterShaderProgram(built.procedural);
    });
    // Standard output comes first, then the error stream, so the text is not in order of printing.
    built.messages = output.out + output.err;
    return built;
}

}  // namespace

const PerVertexPrograms& RegisteredPerVertexPrograms() {
    static const PerVertexPrograms built = BuildAndRegister();
    return built;
}
