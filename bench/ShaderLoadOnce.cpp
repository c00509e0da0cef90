// Times GlShaderMgr::LoadShaderSource of the demo's two GLSL files in a fresh process, as
// the program meets them: the block store is empty before the first file. Beside each, the
// floor: reading the same file's bytes in one call with the same kind of stream. Prints one
// "NAME<tab>NANOSECONDS" line per figure; scripts/bench.sh runs it many times. Runs in the
// directory that holds the files.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/BenchNames.h"
#include "common/DemoFileNames.h"
#include "shader/GlShaderMgr.h"

namespace {

using Clock = std::chrono::steady_clock;

long long Since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

std::size_t ReadWhole(const char* name, std::vector<char>& bytes) {
    std::ifstream file(name);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<std::size_t>(file.gcount());
}

}  // namespace

int main() {
    const char* const files[] = {PHONG_GLSL_FILE_NAMES};  // the program's order
    int status = 0;
    for (const char* name : files) {
        std::vector<char> bytes(1 << 20);
        // Untimed first read: the page cache and the stream library are warm for both.
        if (ReadWhole(name, bytes) == 0) {
            std::fprintf(stderr, "ShaderLoadOnce: cannot read %s\n", name);
            return 1;
        }
        Clock::time_point start = Clock::now();
        const std::size_t got = ReadWhole(name, bytes);
        const long long floorNs = Since(start);

        start = Clock::now();
        const bool ok = GlShaderMgr::LoadShaderSource(name);
        const long long loadNs = Since(start);
        if (!ok || got == 0) {
            status = 1;
        }
        std::printf("%s\t%lld\n",
                    BenchNames::Figure("ShaderLoad", name, "LoadShaderSource").c_str(), loadNs);
        std::printf("%s\t%lld\n", BenchNames::Floor("ShaderLoad", name, "one read").c_str(),
                    floorNs);
    }
    return status;
}
