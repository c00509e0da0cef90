// Pictures of a lit test quad whose every pixel shows a known surface point, and their
// comparison with the CPU evaluation of the lighting equation.
//
// The quad (TestQuad) fills a kQuadPixels-square offscreen target under an orthographic
// projection of its eye-space bounding box, so the centre of each pixel sees one known
// point with a known eye-space position and normal.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PhongReference.h"
#include "lighting/Lumora.h"

constexpr int kQuadPixels = 64;  // the offscreen target's size, each way
constexpr int kTolerance = 2;    // per channel, in 1/255

// What one picture of the quad is made of.
struct Scene {
    const char* name;
    PhongGlobal global;
    std::vector<PhongLight> lights;  // written as elements 0, 1, ...; the rest are disabled
    PhongMaterial material;
    Matrix4 modelview;
    double slopeX = 0.5, slopeY = 0.4;  // the quad's normal (slopeX*x, slopeY*y, 1)
    bool backFace = false;              // drawn clockwise: the back of the quad is seen
    bool withoutNormals = false;        // positions only, the current normal (0, 0, 0)
};

Matrix4 Translation(double x, double y, double z);
// An enabled point light of moderate colours.
PhongLight PointLight(const Vector3& position);
// All four terms on, one point light in front of the quad, the quad 4 units ahead.
Scene BaseScene(const char* name);

// Uploads matrix uniform `name` of the current program.
void SetMatrix(GLuint program, const char* name, const Matrix4& matrix);

// Draws the scene's quad with `program` (lights and global record through Lumora, the
// material as vertex attributes) and returns the RGBA pixels, rows bottom up.
std::vector<std::uint8_t> RenderQuad(GLuint program, const Scene& scene, bool applyTexture,
                                     float currentTime = 0.0f);

// How the CPU's colours for a picture compare with the drawn pixels.
struct Comparison {
    int compared = 0;
    int mismatched = 0;
    int insideCone = 0;
    int outsideCone = 0;
    std::string firstMismatch;
};

// The colour a pixel should have, from the CPU's shade and the eye-space unit normal there.
using ExpectedColour = std::function<Vector3(const ReferenceShade&, const Vector3& n)>;

// Compares every pixel that sees the quad away from its edge; pixels on a step of the
// equation (ReferenceShade::nearStep) are left out.
Comparison CompareWithReference(const Scene& scene, const std::vector<std::uint8_t>& pixels,
                                const ExpectedColour& expected);

// lit + specular, or with showNormals the material flag's view, 0.5 * n + 0.5.
Vector3 LitColour(const ReferenceShade& shade, const Vector3& n, bool showNormals);

// A 2 x 2 texture of one colour, bound on unit 0.
GLuint SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b);

int LargestChannelDifference(const std::vector<std::uint8_t>& a,
                             const std::vector<std::uint8_t>& b);
