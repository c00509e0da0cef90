// SwapRecorder: a library preloaded into the real demo (LD_PRELOAD) that records the frames it
// shows, each as it is swapped to the window, so that a test knows exactly what one swap
// showed; a screenshot cannot tell one swap from the next.
//
// It stands in for the window library's glfwSwapBuffers: while the file "record" exists in
// the folder PHONG_SWAP_DIR names, each swap whose back buffer differs from the last one
// recorded is written there first, as swap-NNNNNN.rgba (numbered by swap, from 0): the width
// and height as two 32-bit integers, then the RGBA rows from the bottom up, as OpenGL reads
// them. Each file appears whole (written under another name, then renamed).
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using SwapFunction = void (*)(GLFWwindow*);

std::vector<unsigned char> lastRecorded;
long swapNumber = 0;

void RecordBackBuffer(GLFWwindow* window, const std::string& folder, long number) {
    int size[2] = {0, 0};
    glfwGetFramebufferSize(window, &size[0], &size[1]);
    std::vector<unsigned char> pixels(4 * static_cast<size_t>(size[0]) * size[1]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size[0], size[1], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);  // OpenGL's default, which the demo leaves alone
    if (pixels == lastRecorded) {
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/swap-%06ld.rgba", number);
    const std::string path = folder + name;
    const std::string partial = path + ".partial";
    if (FILE* file = std::fopen(partial.c_str(), "wb")) {
        const std::int32_t header[2] = {size[0], size[1]};
        const bool written = std::fwrite(header, sizeof header, 1, file) == 1 &&
                             std::fwrite(pixels.data(), pixels.size(), 1, file) == 1;
        if (std::fclose(file) == 0 && written) {
            std::rename(partial.c_str(), path.c_str());
        }
    }
    lastRecorded.swap(pixels);
}

}  // namespace

extern "C" void glfwSwapBuffers(GLFWwindow* window) {
    static const SwapFunction librarySwap =
        reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    const char* folder = std::getenv("PHONG_SWAP_DIR");
    struct stat status;
    if (folder != nullptr && stat((std::string(folder) + "/record").c_str(), &status) == 0) {
        RecordBackBuffer(window, folder, swapNumber);
    }
    ++swapNumber;
    librarySwap(window);
}
