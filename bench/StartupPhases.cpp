// Start-up step by step, in one fresh process, the way the program goes through it: from the
// launch to main (loading the program and its libraries), the window and its context, then
// SetupScene in its steps (the shaders; the meshes; the textures with their mipmaps; the rest:
// lighting records, light markers, lights, viewport and projection), and the first frame,
// drawn and swapped. Prints "Startup/STEP/..." lines with nanoseconds for scripts/bench.sh,
// which runs it many times. Runs in the directory that holds the GLSL files and textures;
// PHONG_PROBE_T0 is the launch time (CLOCK_REALTIME in ns, taken by the launcher).
//
// SetupScene runs unchanged. Its steps are told apart by OpenGL calls that only one step makes:
// the meshes begin with the first glGenVertexArrays, the textures with the first
// glActiveTexture after that, and they end with the last of their glGenerateMipmap calls. Those
// calls go through GLEW's function pointers, which are replaced here by wrappers that note the
// time and pass the call on. Each mark follows a glFinish, so that the work the driver has
// queued counts to the step that queued it. A mark that is missing or out of order fails the
// run, so the steps cannot silently drift apart from SetupScene.
//
// Within the textures, the first and the second glGenerateMipmap are also timed on their own,
// between two glFinish calls: what the first costs beyond the second is work the driver does
// once per process.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/scene/Camera.h"
#include "app/scene/DemoGlobals.h"
#include "app/PhongDemo.h"
#include "app/scene/SceneSetup.h"
#include "bench/BenchNames.h"
#include "bench/BenchScene.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point meshesStart;
Clock::time_point texturesStart;
Clock::time_point texturesEnd;
bool sawMeshes = false;
bool sawTextures = false;
int mipmaps = 0;
long long firstMipmapNs = 0;
long long secondMipmapNs = 0;

PFNGLGENVERTEXARRAYSPROC realGenVertexArrays = nullptr;
PFNGLACTIVETEXTUREPROC realActiveTexture = nullptr;
PFNGLGENERATEMIPMAPPROC realGenerateMipmap = nullptr;

long long Ns(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
}

Clock::time_point FinishedNow() {
    glFinish();
    return Clock::now();
}

void GLAPIENTRY MarkGenVertexArrays(GLsizei n, GLuint* arrays) {
    if (!sawMeshes) {
        meshesStart = FinishedNow();
        sawMeshes = true;
    }
    realGenVertexArrays(n, arrays);
}

void GLAPIENTRY MarkActiveTexture(GLenum unit) {
    if (sawMeshes && !sawTextures) {
        texturesStart = FinishedNow();
        sawTextures = true;
    }
    realActiveTexture(unit);
}

void GLAPIENTRY MarkGenerateMipmap(GLenum target) {
    if (sawTextures && mipmaps < 2) {
        const Clock::time_point before = FinishedNow();
        realGenerateMipmap(target);
        (mipmaps == 0 ? firstMipmapNs : secondMipmapNs) = Ns(before, FinishedNow());
    } else {
        realGenerateMipmap(target);
    }
    if (sawTextures && ++mipmaps == numTextures) {
        texturesEnd = FinishedNow();
    }
}

void InstallMarks() {
    realGenVertexArrays = glGenVertexArrays;
    realActiveTexture = glActiveTexture;
    realGenerateMipmap = glGenerateMipmap;
    glGenVertexArrays = MarkGenVertexArrays;
    glActiveTexture = MarkActiveTexture;
    glGenerateMipmap = MarkGenerateMipmap;
}

double RealtimeNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

void Print(const char* step, long long ns) {
    std::printf("%s\t%lld\n", BenchNames::Figure("Startup", step, "PhongDemo").c_str(), ns);
}

}  // namespace

int main() {
    const double mainNs = RealtimeNs();
    const Clock::time_point start = Clock::now();
    const char* t0 = std::getenv("PHONG_PROBE_T0");
    if (!glfwInit()) {
        return 1;
    }
    GLFWwindow* window =
        glfwCreateWindow(windowWidth, windowHeight, "Phong Demo start-up", nullptr, nullptr);
    if (window == nullptr) {
        return 1;
    }
    glfwMakeContextCurrent(window);
    if (glewInit() != GLEW_OK) {
        return 1;
    }
    BenchScene::SetProgramGlState();
    const Clock::time_point contextReady = FinishedNow();

    InstallMarks();
    SetupScene();
    glfwGetFramebufferSize(window, &windowWidth, &windowHeight);
    glViewport(0, 0, windowWidth, windowHeight);
    ComputeProjection();
    const Clock::time_point setupDone = FinishedNow();
    if (!sawMeshes || !sawTextures || mipmaps != numTextures) {
        std::fprintf(stderr,
                     "StartupPhases: SetupScene's steps not recognised (meshes %d, textures %d, "
                     "%d of %d mipmaps)\n",
                     sawMeshes, sawTextures, mipmaps, numTextures);
        return 1;
    }

    RenderFrame();
    glfwSwapBuffers(window);
    const Clock::time_point firstFrame = FinishedNow();

    Print("launch to main", t0 != nullptr ? static_cast<long long>(mainNs - std::atof(t0)) : -1);
    Print("window and context", Ns(start, contextReady));
    Print("shaders", Ns(contextReady, meshesStart));
    Print("meshes", Ns(meshesStart, texturesStart));
    Print("textures with mipmaps", Ns(texturesStart, texturesEnd));
    Print("rest of set-up", Ns(texturesEnd, setupDone));
    Print("first glGenerateMipmap", firstMipmapNs);
    Print("second glGenerateMipmap", secondMipmapNs);
    Print("first frame", Ns(setupDone, firstFrame));
    // No glfwTerminate, as in MinimalWindow: the process's end releases everything.
    return 0;
}
