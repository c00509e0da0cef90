// The generic vertex attribute locations of the demo's shaders: the meshes' arrays at 0 to 2
// and the material's constant values at 3 to 8. The GLSL files declare the same numbers with
// layout(location = N) in their vertex shader, which cannot take them from here.
#pragma once

namespace VertexAttribLocation {
constexpr int kPosition = 0;
constexpr int kNormal = 1;
constexpr int kTexCoords = 2;
constexpr int kEmissiveColor = 3;
constexpr int kAmbientColor = 4;
constexpr int kDiffuseColor = 5;
constexpr int kSpecularColor = 6;
constexpr int kSpecularExponent = 7;
constexpr int kShaderFlag = 8;
}  // namespace VertexAttribLocation
