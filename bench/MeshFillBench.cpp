// Mesh generation into memory: FillMeshBuffers of the sphere, cylinder and torus, and the
// surface of revolution, beside a plain write of the same number of bytes (memset).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/scene/SurfaceOfRevolution.h"
#include "bench/BenchNames.h"
#include "geom/GlGeomCylinder.h"
#include "geom/GlGeomLayout.h"
#include "geom/GlGeomSphere.h"
#include "geom/GlGeomTorus.h"

namespace {

// The demo's textured meshes use the full vertex: position, normal, texture coordinates.
using GlGeomLayout::kFloatsPerVertex;
using GlGeomLayout::kNormalOffset;
using GlGeomLayout::kTexCoordsOffset;

// Times how fast mesh vertices and indices are generated into ordinary memory, against a memset of
// equally large arrays. A static initialiser registers the benchmarks in Figure and Floor pairs
// that share an item name; their lambdas run later, when the library calls them. Each run sizes
// its arrays before the timed loop, so allocation stays out of the result. Both halves of a pair
// take their byte totals from the same counts, which keeps their rates comparable.
struct MeshArrays {
    std::vector<float> vertices;
    std::vector<unsigned int> indices;
    std::size_t Bytes() const {
        return vertices.size() * sizeof(float) + indices.size() * sizeof(unsigned int);
    }
};

// The sizes come from the mesh's counts at the moment of the call, so the mesh must already have
// its final resolution. resize also zeroes the elements, so the memory has been touched before
// timing starts.
MeshArrays ArraysFor(const GlGeomBase& mesh) {
    MeshArrays a;
    a.vertices.resize(static_cast<std::size_t>(mesh.GetVertexCountTextured()) * kFloatsPerVertex);
    a.indices.resize(static_cast<std::size_t>(mesh.GetNumElements()));
    return a;
}

void Fill(benchmark::State& state, GlGeomBase& mesh) {
    MeshArrays a = ArraysFor(mesh);
    for (auto _ : state) {
        mesh.FillMeshBuffers(a.vertices.data(), a.indices.data(), GlGeomLayout::kPositionOffset,
                             kNormalOffset, kTexCoordsOffset, kFloatsPerVertex);
        // Letting the pointers escape makes the arrays count as used, and ClobberMemory acts as a
        // read of all memory, so the optimiser can't drop an iteration's stores as dead.
        benchmark::DoNotOptimize(a.vertices.data());
        benchmark::DoNotOptimize(a.indices.data());
        benchmark::ClobberMemory();
    }
    // The library expects the total for the run, not for one iteration: 1000 iterations over 3000
    // bytes report 3,000,000.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * a.Bytes()));
}

// The floor: the same bytes written into the same arrays by memset.
void Write(benchmark::State& state, std::vector<float>& vertices,
           std::vector<unsigned int>& indices) {
    for (auto _ : state) {
        // With 0x3F in every byte each float reads as 0x3F3F3F3F, about 0.747, an ordinary finite
        // value.
        std::memset(vertices.data(), 0x3F, vertices.size() * sizeof(float));
        std::memset(indices.data(), 0, indices.size() * sizeof(unsigned int));
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    const std::size_t bytes = vertices.size() * sizeof(float) + indices.size() * sizeof(unsigned);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void RegisterMesh(const std::string& shape, std::shared_ptr<GlGeomBase> mesh, int n) {
    const std::string item = shape + "-" + std::to_string(n);
    // The lambdas hold the shared_ptr by value because they run after this function has returned;
    // a reference to the parameter would dangle by then.
    benchmark::RegisterBenchmark(BenchNames::Figure("MeshFill", item, "FillMeshBuffers").c_str(),
                                 [mesh](benchmark::State& s) { Fill(s, *mesh); });
    benchmark::RegisterBenchmark(BenchNames::Floor("MeshFill", item, "memset").c_str(),
                                 [mesh](benchmark::State& s) {
                                     MeshArrays a = ArraysFor(*mesh);
                                     Write(s, a.vertices, a.indices);
                                 });
}

void RegisterSurface(int n) {
    const std::string item = "Surface-" + std::to_string(n);
    // This counts floats, not vertices: the factor kFloatsPerVertex is already in it, so the
    // lambdas use it directly as an array length.
    auto vertexCount = static_cast<std::size_t>(SurfaceVertexCount(n)) * kFloatsPerVertex;
    auto indexCount = static_cast<std::size_t>(SurfaceIndexCount(n));
    benchmark::RegisterBenchmark(
        BenchNames::Figure("MeshFill", item, "FillSurfaceOfRevolution").c_str(),
        [n, vertexCount, indexCount](benchmark::State& state) {
            std::vector<float> vertices(vertexCount);
            std::vector<unsigned int> indices(indexCount);
            for (auto _ : state) {
                FillSurfaceOfRevolution(n, vertices.data(), indices.data());
                benchmark::DoNotOptimize(vertices.data());
                benchmark::ClobberMemory();
            }
            state.SetBytesProcessed(
                static_cast<std::int64_t>(state.iterations() * (vertexCount * sizeof(float) +
                                                                indexCount * sizeof(unsigned))));
        });
    benchmark::RegisterBenchmark(BenchNames::Floor("MeshFill", item, "memset").c_str(),
                                 [vertexCount, indexCount](benchmark::State& state) {
                                     std::vector<float> vertices(vertexCount);
                                     std::vector<unsigned int> indices(indexCount);
                                     Write(state, vertices, indices);
                                 });
}

// Initialising this constant runs the registrations before main. Three sizes of three shapes, two
// benchmarks each, make 18, and the surface adds 2, so 20 in all.
const bool registered = [] {
    for (int n : {4, 80, 255}) {
        RegisterMesh("Sphere", std::make_shared<GlGeomSphere>(n, n), n);
        RegisterMesh("Cylinder", std::make_shared<GlGeomCylinder>(n, n, n), n);
        RegisterMesh("Torus", std::make_shared<GlGeomTorus>(n, n, 0.75f), n);
    }
    RegisterSurface(80);
    return true;
}();

}  // namespace
