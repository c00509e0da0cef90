// Building test programs with plain OpenGL calls.
#include "TestProgram.h"

namespace {

// Compiles and links a shader pair and reports failure through a zero handle and a log instead of
// stopping. BuildProgram runs Compile for both stages, appending their messages to one string, and
// links only when both succeeded.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? static_cast<size_t>(length) : 0u, '\0');
    if (length > 0) {
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        // The reported length includes the terminating null, so the string is cut there and later
        // logs can be appended directly.
        log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    }
    return log;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? static_cast<size_t>(length) : 0u, '\0');
    if (length > 0) {
        glGetProgramInfoLog(program, length, nullptr, log.data());
        log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    }
    return log;
}

GLuint Compile(GLenum type, const std::vector<std::string>& sources, std::string& log) {
    std::vector<const char*> texts;
    for (const std::string& s : sources) {
        texts.push_back(s.c_str());
    }
    const GLuint shader = glCreateShader(type);
    // The null length array tells OpenGL that each string is null-terminated, as c_str() provides.
    // The pointers remain valid because sources is unchanged during the call.
    glShaderSource(shader, static_cast<GLsizei>(texts.size()), texts.data(), nullptr);
    glCompileShader(shader);
    log += ShaderLog(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // The log was read beforehand, since it is lost with the shader.
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

BuiltProgram BuildProgram(const std::vector<std::string>& vertexSources,
                          const std::vector<std::string>& fragmentSources) {
    BuiltProgram built;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSources, built.log);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSources, built.log);
    // Both stages are compiled before this test, so one build shows the errors of both.
    if (vertex == 0 || fragment == 0) {
        return built;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    built.log += ProgramLog(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // On a failed link the handle stays 0, while the log still carries the linker's messages.
    if (ok == GL_TRUE) {
        built.program = program;
    }
    return built;
}
