// Reading the seven textures: BmpImage::ReadBmp of each file beside reading the same file's
// bytes in one call (fopen, one fread, fclose). Runs in the directory that holds them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/scene/SceneSetup.h"
#include "bench/BenchNames.h"
#include "image/BmpImage.h"

namespace {

// Seeks to the end, where the position is the length in bytes. A result of -1 means the file could
// not be opened, which both benchmarks turn into a skip.
long FileSize(const char* name) {
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) {
        return -1;
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

// Registers a pair under one group and case: ImageRead/NAME/ReadBmp and
// ImageRead/NAME/floor:fread. The lambdas keep only the pointer, so the name's characters must
// last until the benchmarks run.
void RegisterFile(const char* name) {
    benchmark::RegisterBenchmark(BenchNames::Figure("ImageRead", name, "ReadBmp").c_str(),
                                 [name](benchmark::State& state) {
                                     const long size = FileSize(name);
                                     if (size < 0) {
                                         state.SkipWithError("texture file missing");
                                         return;
                                     }
                                     BmpImage image;
                                     for (auto _ : state) {
                                         if (!image.ReadBmp(name)) {
                                             // SkipWithError does not leave the loop by itself, so
                                             // the break has to follow it.
                                             state.SkipWithError("ReadBmp failed");
                                             break;
                                         }
                                         benchmark::DoNotOptimize(image.pixels);
                                     }
                                     // Counts the file's bytes, not the decoded pixels, so that
                                     // the rate compares with the floor's: 50 iterations over a
                                     // 1000-byte file give 50000.
                                     state.SetBytesProcessed(state.iterations() * size);
                                 });
    benchmark::RegisterBenchmark(
        BenchNames::Floor("ImageRead", name, "fread").c_str(), [name](benchmark::State& state) {
            const long size = FileSize(name);
            if (size < 0) {
                state.SkipWithError("texture file missing");
                return;
            }
            // Allocated once, before the timed loop, so that the floor pays for opening, reading
            // and closing but not for memory.
            std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
            for (auto _ : state) {
                std::FILE* file = std::fopen(name, "rb");
                const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
                std::fclose(file);
                benchmark::DoNotOptimize(got);
                benchmark::DoNotOptimize(bytes.data());
            }
            state.SetBytesProcessed(state.iterations() * size);
        });
}

// Initialising this constant registers both benchmarks of each texture as a side effect, at
// program start, so that they are there when the library comes to run them.
const bool registered = [] {
    for (const char* name : textureFiles) {
        RegisterFile(name);
    }
    return true;
}();

}  // namespace
