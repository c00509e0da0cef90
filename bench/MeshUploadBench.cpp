// Mesh generation with the real driver: InitializeAttribLocations of the sphere, cylinder
// and torus (fill through mapped buffers) beside mapping buffers of the same sizes and
// writing them with memset; RemeshSurface (fill arrays, two uploads) beside the two uploads.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/scene/DemoGlobals.h"
#include "app/scene/SceneMeshes.h"
#include "app/scene/SurfaceOfRevolution.h"
#include "bench/BenchNames.h"
#include "bench/BenchScene.h"
#include "common/VertexAttribLocations.h"
#include "geom/GlGeomCylinder.h"
#include "geom/GlGeomLayout.h"
#include "geom/GlGeomSphere.h"
#include "geom/GlGeomTorus.h"
#include "support/HiddenGlContext.h"

namespace {

using GlGeomLayout::kFloatsPerVertex;  // the demo's textured meshes: the full vertex
using namespace VertexAttribLocation;

// Measures mesh generation that ends in GL buffers, against floors that pass the same number of
// bytes to the driver. Registration computes only names and byte counts, without acquiring a
// context; each benchmark acquires one when it runs and, if that fails, reports an error and
// returns before its timed loop. The sphere, cylinder and torus are paired with map, memset and
// unmap, the surface with two plain glBufferData copies, so that each floor follows its figure's
// way of transfer.
std::string NoContext() {
    return "no OpenGL context: " + HiddenGlContext::FailureReason();
}

// GL buffers for the floors, made once per benchmark.
struct FloorBuffers {
    GLuint vbo = 0;
    GLuint ebo = 0;
    // Generating names needs a current context, so an instance is created only after Acquire has
    // succeeded.
    FloorBuffers() {
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
    }
    // Runs when the benchmark's lambda returns, after its timed loop, so deletion isn't measured.
    ~FloorBuffers() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
    }
};

// Sizes `target`'s buffer afresh, maps it, writes every byte and unmaps it, as a fill does.
void MapAndWrite(GLenum target, GLuint buffer, std::size_t bytes) {
    glBindBuffer(target, buffer);
    // A null data pointer allocates storage with undefined contents. Doing this in every call puts
    // the allocation into the floor, and the driver may hand out new memory instead of waiting for
    // the old to fall idle.
    glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STATIC_DRAW);
    void* p = glMapBuffer(target, GL_WRITE_ONLY);
    std::memset(p, 0x3F, bytes);
    // The pointer is invalid from here on, and the buffer must be unmapped before GL can draw from
    // it.
    glUnmapBuffer(target);
}

void RegisterMesh(const std::string& shape, std::shared_ptr<GlGeomBase> mesh, int n) {
    const std::string item = shape + "-" + std::to_string(n);
    // Both sizes are fixed at registration and captured as plain numbers, so the floor's lambda
    // needs no mesh.
    const std::size_t vertexBytes =
        static_cast<std::size_t>(mesh->GetVertexCountTextured()) * kFloatsPerVertex * sizeof(float);
    const std::size_t indexBytes =
        static_cast<std::size_t>(mesh->GetNumElements()) * sizeof(unsigned int);
    const auto bytes = static_cast<std::int64_t>(vertexBytes + indexBytes);

    benchmark::RegisterBenchmark(
        BenchNames::Figure("MeshUpload", item, "InitializeAttribLocations").c_str(),
        [mesh, bytes](benchmark::State& state) {
            // The check belongs in the run, not in registration, which happens before main. After
            // SkipWithError the timed loop must not be entered, hence the return.
            if (!HiddenGlContext::Acquire()) {
                state.SkipWithError(NoContext().c_str());
                return;
            }
            for (auto _ : state) {
                // The same mesh object serves all iterations, so those after the first work on a
                // mesh that is already initialised.
                mesh->InitializeAttribLocations(kPosition, kNormal, kTexCoords);
            }
            state.SetBytesProcessed(state.iterations() * bytes);
        });
    benchmark::RegisterBenchmark(
        BenchNames::Floor("MeshUpload", item, "map+memset").c_str(),
        [vertexBytes, indexBytes, bytes](benchmark::State& state) {
            if (!HiddenGlContext::Acquire()) {
                state.SkipWithError(NoContext().c_str());
                return;
            }
            FloorBuffers buffers;
            GLuint vao = 0;  // the element buffer binds to a vertex array, as in the meshes
            glGenVertexArrays(1, &vao);
            // Stays bound through the loop, because the GL_ELEMENT_ARRAY_BUFFER binding made in
            // MapAndWrite is recorded in the current vertex array.
            glBindVertexArray(vao);
            for (auto _ : state) {
                MapAndWrite(GL_ARRAY_BUFFER, buffers.vbo, vertexBytes);
                MapAndWrite(GL_ELEMENT_ARRAY_BUFFER, buffers.ebo, indexBytes);
            }
            glBindVertexArray(0);
            glDeleteVertexArrays(1, &vao);
            state.SetBytesProcessed(state.iterations() * bytes);
        });
}

void RegisterSurface(int n) {
    const std::string item = "Surface-" + std::to_string(n);
    const std::size_t vertexCount =
        static_cast<std::size_t>(SurfaceVertexCount(n)) * kFloatsPerVertex;
    const std::size_t indexCount = static_cast<std::size_t>(SurfaceIndexCount(n));
    const auto bytes =
        static_cast<std::int64_t>(vertexCount * sizeof(float) + indexCount * sizeof(unsigned));

    benchmark::RegisterBenchmark(BenchNames::Figure("MeshUpload", item, "RemeshSurface").c_str(),
                                 [n, bytes](benchmark::State& state) {
                                     // Acquires the demo's scene rather than a bare context, since
                                     // RemeshSurface works on the scene's own surface.
                                     if (!BenchScene::Acquire()) {
                                         state.SkipWithError("no OpenGL context");
                                         return;
                                     }
                                     // RemeshSurface takes no argument, so the resolution is
                                     // passed through this global. It must be set before the loop,
                                     // or the work done wouldn't match the byte count computed
                                     // from n. The value stays at n afterwards.
                                     meshResolution = n;
                                     for (auto _ : state) {
                                         RemeshSurface();
                                     }
                                     state.SetBytesProcessed(state.iterations() * bytes);
                                 });
    benchmark::RegisterBenchmark(
        BenchNames::Floor("MeshUpload", item, "2 uploads").c_str(),
        [vertexCount, indexCount, bytes](benchmark::State& state) {
            if (!HiddenGlContext::Acquire()) {
                state.SkipWithError(NoContext().c_str());
                return;
            }
            // Filled before the loop, so the floor times only the uploads and not the writing of
            // the source arrays.
            const std::vector<float> vertices(vertexCount, 0.5f);
            const std::vector<unsigned int> indices(indexCount, 1u);
            FloorBuffers buffers;
            GLuint vao = 0;
            glGenVertexArrays(1, &vao);
            glBindVertexArray(vao);
            for (auto _ : state) {
                // glBufferData with a data pointer allocates and copies in one call, and it has
                // read the source arrays by the time it returns, so they can be reused in each
                // iteration.
                glBindBuffer(GL_ARRAY_BUFFER, buffers.vbo);
                glBufferData(GL_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                             vertices.data(), GL_STATIC_DRAW);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.ebo);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                             indices.data(), GL_STATIC_DRAW);
            }
            glBindVertexArray(0);
            glDeleteVertexArrays(1, &vao);
            state.SetBytesProcessed(state.iterations() * bytes);
        });
}

// Runs before main, as an initialiser. Two sizes of three shapes give 12 benchmarks, and the
// surface at 80 adds 2, so 14 in all.
const bool registered = [] {
    for (int n : {80, 255}) {
        RegisterMesh("Sphere", std::make_shared<GlGeomSphere>(n, n), n);
        RegisterMesh("Cylinder", std::make_shared<GlGeomCylinder>(n, n, n), n);
        RegisterMesh("Torus", std::make_shared<GlGeomTorus>(n, n, 0.75f), n);
    }
    RegisterSurface(80);
    return true;
}();

}  // namespace
