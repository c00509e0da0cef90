// The shaders of the GLSL files, each joined from its blocks alone as the driver joins them,
// checked by glslangValidator, the Khronos reference compiler: no error and no warning, as
// desktop GLSL and as the GLSL ES that the page hands to WebGL 2. A shader that compiles
// only with blocks it does not list, or with what one driver lets pass, fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/scene/ShadingModels.h"
#include "shader/GlShaderMgr.h"
#include "support/CaptureOutput.h"
#include "web/WebGlTranslation.h"

namespace {

const std::string kGlslDir = PHONG_TEST_DATA_DIR "/../glsl/";

struct Shader {
    std::string what;
    const char* stage;  // glslangValidator's stage, by the file's extension
    std::vector<const char*> blocks;
};

// The per-pixel programs' three shaders, as the GLSL file's commentary lists them, and the
// per-vertex programs' three, as the demo lists them.
std::vector<Shader> Shaders() {
    const StageBlocks& perVertex = BlocksOfStage(LightingStage::PerVertex);
    return {
        {"per-pixel vertex shader", "vert", {"vertexShader_PhongPhong"}},
        {"textured per-pixel fragment shader",
         "frag",
         {"fragmentShader_PhongPhong", "calcPhongLighting", "applyTextureMap"}},
        {"procedural per-pixel fragment shader",
         "frag",
         {"fragmentShader_PhongPhong", "calcPhongLighting", "MyProcTextureDemo"}},
        {"per-vertex vertex shader", "vert", perVertex.vertex},
        {"textured per-vertex fragment shader", "frag", perVertex.textured},
        {"procedural per-vertex fragment shader", "frag", perVertex.procedural},
    };
}

// The blocks' texts joined in order; adds a failure for a block the files do not hold.
std::string Joined(const std::vector<const char*>& blocks) {
    std::string text;
    for (const char* name : blocks) {
        bool found = false;
        for (const GlShaderMgr::ShaderRecord& record : GlShaderMgr::Records()) {
            if (record.name == name) {
                text += record.source;
                found = true;
                break;
            }
        }
        EXPECT_TRUE(found) << "no block " << name << " in the GLSL files";
    }
    return text;
}

struct Validation {
    int status = -1;
    std::string output;  // standard output and error; empty when all is well
};

// glslangValidator on `text`, written to `file` in the working directory.
Validation Validate(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
    Validation result;
    FILE* pipe =
        popen((std::string("'" PHONG_GLSLANG_VALIDATOR "' '") + file + "' 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        result.output = "cannot run " PHONG_GLSLANG_VALIDATOR;
        return result;
    }
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        result.output.append(buffer, n);
    }
    result.status = pclose(pipe);
    return result;
}

}  // namespace

TEST(GlslValidator, EachShaderJoinedFromItsBlocksAloneValidatesWithoutAWarning) {
    bool loaded = false;
    const CapturedOutput loading = CaptureOutput([&loaded] {
        loaded = GlShaderMgr::LoadShaderSource((kGlslDir + "Lumora.glsl").c_str()) &&
                 GlShaderMgr::LoadShaderSource((kGlslDir + "MyShadersDemo.glsl").c_str());
    });
    ASSERT_TRUE(loaded) << loading.err;
    int n = 0;
    for (const Shader& shader : Shaders()) {
        const std::string desktop = Joined(shader.blocks);
        const struct {
            const char* dialect;
            std::string text;
        } dialects[] = {{"desktop", desktop}, {"web", GlslForWebGl2(desktop)}};
        for (const auto& dialect : dialects) {
            SCOPED_TRACE(shader.what + ", " + dialect.dialect);
            const std::string file = "shader" + std::to_string(n++) + "." + shader.stage;
            const Validation result = Validate(file, dialect.text);
            EXPECT_EQ(result.status, 0) << result.output;
            // glslangValidator says nothing about a file that is all right, and prints its
            // name before any error or warning.
            EXPECT_EQ(result.output, "") << "in " << file;
        }
    }
}
