// GlShaderMgr's compiling of shaders from code blocks and linking of programs.
#include "shader/GlShaderMgr.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

// A driver's info log: GL_INFO_LOG_LENGTH counts the terminating zero, so n bytes hold it
// all; one more byte keeps the text terminated even when the driver writes none.
std::vector<char> LogBuffer(GLint n) {
    return std::vector<char>(static_cast<std::size_t>(n > 0 ? n : 0) + 1);
}

}  // namespace

GLuint GlShaderMgr::CompileShader(int count, const char* const* names) {
    // A count of 0 or less names no block: it falls through to the "no shader type" message
    // below, with empty arrays rather than arrays of a negative size.
    const std::size_t numNames = count > 0 ? static_cast<std::size_t>(count) : 0;
    std::vector<const GLchar*> texts(numNames);
    std::vector<GLint> lengths(numNames);
    int typedRecord = -1;  // the one block that gives the shader type
    for (std::size_t i = 0; i < numNames; ++i) {
        if (names[i] == nullptr || names[i][0] == '\0') {
            Say("GlShaderMgr::CompileShader: Null shader name not permitted.\n");
            return 0;
        }
        const int index = FindRecord(names[i]);
        if (index < 0) {
            Say(std::string("GlShaderMgr::CompileShader: No shader with name '") + names[i] +
                "'.\n");
            return 0;
        }
        const ShaderRecord& record = records[index];
        if (record.type != CodeBlock) {
            if (typedRecord >= 0) {
                Say("GlShaderMgr::CompileShader: Found two code blocks specifying shader type: "
                    "should be exactly one!\n");
                return 0;
            }
            typedRecord = index;
        }
        texts[i] = record.source.data();
        lengths[i] = static_cast<GLint>(record.source.size());
    }
    if (typedRecord < 0) {
        if (count == 1) {
            Say(std::string("GlShaderMgr::CompileShader: Cannot compile code block '") + names[0] +
                "' by itself!\n");
        } else {
            Say("GlShaderMgr::CompileShader: No code block specifies the shader type. Unable to "
                "compile!\n");
        }
        return 0;
    }
    // A block compiled alone is compiled once: later requests get the same object and make
    // no OpenGL call at all.
    if (count == 1 && records[typedRecord].shader != 0) {
        return records[typedRecord].shader;
    }

    const BlockType type = records[typedRecord].type;
    GLuint shader = glCreateShader(glShaderTypes[type]);
    // Explicit lengths: the driver joins the texts in list order and needs no terminators.
    glShaderSource(shader, count, texts.data(), lengths.data());
    glCompileShader(shader);
    if (check_compile_ok(shader) == 0) {
        std::string list;
        for (std::size_t i = 0; i < numNames; ++i) {
            list += (i == 0 ? "" : ", ");
            list += names[i];
        }
        Say("   Above errors from compiling: " + list + ".\n");
        // Nothing refers to the failed object; deleting 0 (no object made) is ignored.
        glDeleteShader(shader);
        return 0;
    }
    // The records hold every shader made: a single block keeps its own, a list gets a
    // nameless record, which no name can find, so lists are compiled anew every time.
    if (count == 1) {
        records[typedRecord].shader = shader;
    } else {
        records.push_back({type, std::string(), std::string(), shader});
    }
    return shader;
}

GLuint GlShaderMgr::check_compile_ok(GLuint shader) {
    if (!glIsShader(shader)) {
        Say("GlShaderMgr compilation: Not a shader! Possibly an allocation error.\n");
        return 0;
    }
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != 0) {
        return shader;
    }
    GLint n = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> log = LogBuffer(n);
    glGetShaderInfoLog(shader, n, nullptr, log.data());
    log.back() = '\0';
    Say(std::string("GlShaderMgr compilation::Shader compilation failed!\n") + log.data() + "\n");
    return 0;
}

bool GlShaderMgr::check_ok_to_link(int count, const GLuint* shaders) {
    std::vector<GLint> typesSeen;
    for (int i = 0; i < count; ++i) {
        GLint compiled = 0;
        if (glIsShader(shaders[i])) {
            glGetShaderiv(shaders[i], GL_COMPILE_STATUS, &compiled);
        }
        if (compiled == 0) {
            Say("GlShaderMgr::check_ok_to_link: Shader is not valid or did not compile. \n");
            return false;
        }
        GLint type = 0;
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        for (GLint seen : typesSeen) {
            if (seen == type) {
                Say("GlShaderMgr::check_ok_to_link: Cannot link with two shaders of the same "
                    "type!\n");
                return false;
            }
        }
        typesSeen.push_back(type);
    }
    return true;
}

GLuint GlShaderMgr::LinkProgram(int count, const GLuint* shaders) {
    // A count of 0 or less passes the checks with nothing to check and gives a program with
    // no shaders attached (no array is sized by the count). The driver's link decides, as for
    // any program: a compatibility context accepts it for the fixed-function stages, a core
    // context refuses it with its log.
    if (!check_ok_to_link(count, shaders)) {
        return 0;
    }
    GLuint program = glCreateProgram();
    for (int i = 0; i < count; ++i) {
        glAttachShader(program, shaders[i]);
    }
    glLinkProgram(program);
    if (!glIsProgram(program)) {
        Say("GlShaderMgr linking: Not a shader program! Possibly an allocation error.\n");
        return 0;
    }
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        GLint n = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &n);
        std::vector<char> log = LogBuffer(n);
        if (n > 0) {
            glGetProgramInfoLog(program, n, nullptr, log.data());
        }
        log.back() = '\0';
        Say(std::string("GlShaderMgr linking: Shader program link failed!\n") + log.data() + "\n");
        // Deleting the program detaches its shaders; they stay alive for other programs.
        glDeleteProgram(program);
        return 0;
    }
    programs.push_back(program);
    return program;
}
