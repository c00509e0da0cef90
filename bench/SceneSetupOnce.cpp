// Times the whole SetupScene in a fresh process, the way the program meets it (a new
// context, an empty shader store), and prints "NAME<tab>NANOSECONDS" for scripts/bench.sh, which
// runs it many times. Runs in the directory that holds the GLSL files and textures.
//
// With --floor it times instead the work any such set-up must hand to the driver, with the
// same inputs: reading the nine files in one call each, compiling the same three shaders and
// linking the same two programs from the same texts, and uploading the seven images with
// their mipmaps. The texts are assembled from the shader store before the clock starts.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/scene/SceneSetup.h"
#include "app/scene/ShadingModels.h"
#include "bench/BenchNames.h"
#include "common/DemoFileNames.h"
#include "shader/GlShaderMgr.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<unsigned char> ReadFile(const char* name) {
    std::vector<unsigned char> bytes;
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) {
        return bytes;
    }
    std::fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

std::string BlockText(const char* name) {
    for (const GlShaderMgr::ShaderRecord& r : GlShaderMgr::Records()) {
        if (r.name == name) {
            return r.source;
        }
    }
    return std::string();
}

GLuint Compile(GLenum type, const std::vector<const char*>& blocks) {
    std::vector<std::string> texts;
    for (const char* b : blocks) {
        texts.push_back(BlockText(b));
    }
    std::vector<const char*> pointers;
    for (const std::string& t : texts) {
        pointers.push_back(t.c_str());
    }
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, static_cast<GLsizei>(pointers.size()), pointers.data(), nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint Link(GLuint a, GLuint b) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, a);
    glAttachShader(program, b);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);  // waits for the driver, as the manager does
    return ok ? program : 0;
}

// The floor: true when every shader compiled and both programs linked.
bool DriverWork() {
    const char* const files[] = {PHONG_GLSL_FILE_NAMES};
    std::size_t total = 0;
    for (const char* name : files) {
        total += ReadFile(name).size();
    }
    const StageBlocks& blocks = BlocksOfStage(LightingStage::PerPixel);  // the start programs
    const GLuint vertex = Compile(GL_VERTEX_SHADER, blocks.vertex);
    const GLuint textured = Compile(GL_FRAGMENT_SHADER, blocks.textured);
    const GLuint procedural = Compile(GL_FRAGMENT_SHADER, blocks.procedural);
    const bool linked = Link(vertex, textured) != 0 && Link(vertex, procedural) != 0;

    GLuint textures[numTextures];
    glGenTextures(numTextures, textures);
    for (int i = 0; i < numTextures; ++i) {
        const std::vector<unsigned char> file = ReadFile(textureFiles[i]);
        total += file.size();
        if (file.size() < 54) {
            return false;
        }
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::uint32_t offset = 0;
        std::memcpy(&offset, &file[10], 4);
        std::memcpy(&width, &file[18], 4);
        std::memcpy(&height, &file[22], 4);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        // The file's own blue-green-red rows, straight from the file's bytes.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_BGR, GL_UNSIGNED_BYTE,
                     &file[offset]);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    return linked && total > 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool floor = argc > 1 && std::strcmp(argv[1], "--floor") == 0;
    if (!glfwInit()) {
        return 1;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(800, 600, "Phong Demo set-up", nullptr, nullptr);
    if (window == nullptr) {
        return 1;
    }
    glfwMakeContextCurrent(window);
    if (glewInit() != GLEW_OK) {
        return 1;
    }
    bool ok = true;
    if (floor) {
        for (const char* name : {PHONG_GLSL_FILE_NAMES}) {
            GlShaderMgr::LoadShaderSource(name);
        }
    }
    glFinish();
    const Clock::time_point start = Clock::now();
    if (floor) {
        ok = DriverWork();
    } else {
        SetupScene();
    }
    glFinish();
    const long long ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    const std::string name = floor ? BenchNames::Floor("Startup", "Scene", "driver work")
                                   : BenchNames::Figure("Startup", "Scene", "SetupScene");
    std::printf("%s\t%lld\n", name.c_str(), ns);
    // No glfwTerminate, as in MinimalWindow: the process's end releases everything.
    return ok ? 0 : 1;
}
