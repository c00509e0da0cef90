// Recording the shader manager's calls into OpenGL.
#include "ShaderMgrCallLog.h"

#include <map>

#include "shader/GlShaderMgr.h"

namespace {

// Also serves as the mark that the recorders are installed: it is non-null from Start until Stop.
PFNGLSHADERSOURCEPROC realShaderSource = nullptr;
PFNGLATTACHSHADERPROC realAttachShader = nullptr;
PFNGLLINKPROGRAMPROC realLinkProgram = nullptr;

std::vector<ShaderMgrCall> calls;
std::map<GLuint, std::vector<GLuint>> attached;  // by program, since its last link

// Matches by address, not by content, so a copy of a block's text yields "?". Records without a
// name are skipped.
std::string BlockOf(const GLchar* text) {
    for (const GlShaderMgr::ShaderRecord& record : GlShaderMgr::Records()) {
        if (!record.name.empty() && record.source.data() == text) {
            return record.name;
        }
    }
    return "?";
}

void GLAPIENTRY RecordShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                                   const GLint* lengths) {
    // A compile is noted when the source is handed over, before the call is forwarded.
    ShaderMgrCall call{ShaderMgrCall::Compile, shader, {}, {}};
    for (GLsizei i = 0; i < count; ++i) {
        call.blocks.push_back(BlockOf(strings[i]));
    }
    calls.push_back(call);
    realShaderSource(shader, count, strings, lengths);
}

void GLAPIENTRY RecordAttachShader(GLuint program, GLuint shader) {
    attached[program].push_back(shader);
    realAttachShader(program, shader);
}

void GLAPIENTRY RecordLinkProgram(GLuint program) {
    // Must come before the erase below. A program with nothing attached since its last link is
    // recorded with an empty list.
    calls.push_back({ShaderMgrCall::Link, program, {}, attached[program]});
    attached.erase(program);
    realLinkProgram(program);
}

}  // namespace

void ShaderMgrCallLog::Start() {
    calls.clear();
    attached.clear();
    // A second Start without a Stop must not save the recorders as the real functions, or they
    // would call themselves without end.
    if (realShaderSource == nullptr) {
        realShaderSource = glShaderSource;
        realAttachShader = glAttachShader;
        realLinkProgram = glLinkProgram;
        glShaderSource = RecordShaderSource;
        glAttachShader = RecordAttachShader;
        glLinkProgram = RecordLinkProgram;
    }
}

std::vector<ShaderMgrCall> ShaderMgrCallLog::Stop() {
    if (realShaderSource != nullptr) {
        glShaderSource = realShaderSource;
        glAttachShader = realAttachShader;
        glLinkProgram = realLinkProgram;
        // Lets the next Start install the recorders again; the recorded calls stay until then.
        realShaderSource = nullptr;
    }
    return calls;
}
