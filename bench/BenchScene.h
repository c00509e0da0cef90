// BenchScene: the demo's whole scene, set up once in the shared benchmark context the way
// the program sets it up (run in the directory that holds the GLSL files and textures).
#pragma once

namespace BenchScene {
// The context, the program's fixed state, SetupScene, an 800 x 600 viewport and the first
// projection, on the first call; true when the context exists.
bool Acquire();
// The fixed state the program sets before its set-up: depth test with less-or-equal, filled
// polygons, back faces culled.
void SetProgramGlState();
// Changes meshResolution as the M key does: the surface at once, the other meshes at their
// next draw.
void SetMeshResolution(int n);
// The floor of a frame: the frame's clear alone, to black and the far depth as RenderFrame's.
void ClearOnly();
// The primitives (triangles) one RenderFrame draws, as OpenGL counts them.
unsigned PrimitivesOfAFrame();
}  // namespace BenchScene
