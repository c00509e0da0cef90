// Recording wrappers around the driver's draw entry points.
#include "DrawCallLog.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Neither this flag nor the list is locked, so Start, Stop and the draws between them belong on
// one thread.
bool recording = false;
std::vector<DrawCall> calls;

// The next definition of `name` after this binary's: the driver's.
void* DriverEntryPoint(const char* name) {
    // RTLD_NEXT skips this binary's own definition; finding that one again would make the wrapper
    // call itself without end.
    void* entry = dlsym(RTLD_NEXT, name);
    if (entry == nullptr) {
        std::fprintf(stderr, "DrawCallLog: the driver has no %s\n", name);
        std::abort();
    }
    return entry;
}

GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

void Record(bool arrays, GLenum mode, GLsizei count, GLenum type, std::uintptr_t first) {
    if (!recording) {
        return;
    }
    // The two -1 fields mean "none" and are filled in below only where a buffer or uniform exists.
    DrawCall call{arrays,
                  mode,
                  count,
                  type,
                  first,
                  Integer(GL_CURRENT_PROGRAM),
                  Integer(GL_VERTEX_ARRAY_BINDING),
                  -1,
                  Integer(GL_ACTIVE_TEXTURE),
                  Integer(GL_TEXTURE_BINDING_2D),
                  -1};
    // Asking for the size with no buffer bound would raise GL_INVALID_OPERATION and leave an error
    // in the queue of the program under test.
    if (Integer(GL_ELEMENT_ARRAY_BUFFER_BINDING) != 0) {
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &call.elementBufferBytes);
    }
    // Program 0 is no program object, so querying it would raise an error too; -1 also comes back
    // when the linked program has no such active uniform.
    const GLint location =
        call.program != 0 ? glGetUniformLocation(GLuint(call.program), "applyTexture") : -1;
    if (location >= 0) {
        glGetUniformiv(GLuint(call.program), location, &call.applyTexture);
    }
    calls.push_back(call);
}

}  // namespace

void DrawCallLog::Start() {
    calls.clear();
    recording = true;
}

std::vector<DrawCall> DrawCallLog::Stop() {
    recording = false;
    // This returns a copy; the list itself stays until the next Start.
    return calls;
}

extern "C" {

void GLAPIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    using Entry = void(GLAPIENTRY*)(GLenum, GLsizei, GLenum, const void*);
    // Looked up once, at the first call, whether or not recording is on.
    static const auto driver = reinterpret_cast<Entry>(DriverEntryPoint("glDrawElements"));
    Record(false, mode, count, type, reinterpret_cast<std::uintptr_t>(indices));
    driver(mode, count, type, indices);
}

void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    using Entry = void(GLAPIENTRY*)(GLenum, GLint, GLsizei);
    static const auto driver = reinterpret_cast<Entry>(DriverEntryPoint("glDrawArrays"));
    // Arrays have no element type, hence 0, and first counts vertices, not bytes.
    Record(true, mode, count, 0, std::uintptr_t(first));
    driver(mode, first, count);
}

}  // extern "C"
