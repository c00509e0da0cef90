// Rendering the test quad and comparing its pixels with the CPU evaluation.
#include "QuadScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "TestMeshes.h"
#include "support/OffscreenTarget.h"

namespace {

// Draws a quad with a shader program and checks the picture against colours computed on the CPU.
// RenderQuad fits the projection to the quad's eye-space box, uploads the scene and reads the
// pixels back. CompareWithReference rebuilds the same box, inverts the mapping from quad to pixel
// to find the point and normal behind each pixel centre, shades it with ShadePhong and lets the
// caller's function turn the shade into a colour. Both halves must be given the same scene, or the
// pixels and the points no longer correspond.
PhongMaterial BaseMaterial() {
    PhongMaterial material;
    material.EmissiveColor = Vector3(0.1, 0.05, 0.15);
    material.AmbientColor = Vector3(0.4, 0.3, 0.5);
    material.DiffuseColor = Vector3(0.6, 0.5, 0.4);
    material.SpecularColor = Vector3(0.5, 0.5, 0.4);
    material.SpecularExponent = 20.0f;
    return material;
}

// Column-major orthographic projection of the box [l, r] x [b, t] x [-far, -near].
Matrix4 Ortho(double l, double r, double b, double t, double nearDist, double farDist) {
    Matrix4 p;
    p.m[0] = 2.0 / (r - l);
    p.m[5] = 2.0 / (t - b);
    // The minus sign is there because the eye looks down -z. With distances 0.1 and 100, z = -0.1
    // maps to -1 and z = -100 maps to 1.
    p.m[10] = -2.0 / (farDist - nearDist);
    p.m[12] = -(r + l) / (r - l);
    p.m[13] = -(t + b) / (t - b);
    p.m[14] = -(farDist + nearDist) / (farDist - nearDist);
    p.m[15] = 1.0;
    return p;
}

struct EyeBox {
    double left, right, bottom, top;
};

// The eye-space x-y bounding box of the quad's image.
EyeBox QuadEyeBox(const Matrix4& mv) {
    // The box starts inside out, so the first corner replaces all four limits. Four corners are
    // enough because an affine matrix maps the square to a parallelogram, whose extremes lie at
    // its corners.
    EyeBox box{1e30, -1e30, 1e30, -1e30};
    for (double x : {-1.0, 1.0}) {
        for (double y : {-1.0, 1.0}) {
            Vector3 c(x, y, 0.0);
            mv.TransformPoint(c);
            box.left = std::min(box.left, c.x);
            box.right = std::max(box.right, c.x);
            box.bottom = std::min(box.bottom, c.y);
            box.top = std::max(box.top, c.y);
        }
    }
    return box;
}

// Which point of the quad is seen at the centre of pixel (i, j): false when none, or when it
// is within a pixel or two of the quad's edge.
bool SurfacePointAt(const Scene& scene, const EyeBox& box, int i, int j, Vector3& p, Vector3& n) {
    // The 0.5 selects the pixel's centre. Row j = 0 is the bottom one, matching the order in which
    // the pixels are read back.
    const double ex = box.left + (i + 0.5) / kQuadPixels * (box.right - box.left);
    const double ey = box.bottom + (j + 0.5) / kQuadPixels * (box.top - box.bottom);
    // Eye x and y are linear in the model's (x, y): solve the 2 x 2 system.
    const double* m = scene.modelview.m;
    const double a = m[0], b = m[4], c = m[1], d = m[5];
    // The model z is 0 on the quad, so the third matrix column drops out. The determinant is 0
    // when the quad is seen edge-on, so a scene's modelview must not turn it that far.
    const double det = a * d - b * c;
    const double rx = ex - m[12], ry = ey - m[13];
    const double x = (d * rx - b * ry) / det;
    const double y = (a * ry - c * rx) / det;
    // With the box [-1, 1], columns 0 and 1 have x = -0.984 and -0.953 and are dropped, while
    // column 2 has x = -0.922 and is kept.
    if (std::fabs(x) > 0.95 || std::fabs(y) > 0.95) {
        return false;
    }
    p = Vector3(x, y, 0.0);
    scene.modelview.TransformPoint(p);
    // Eye normal = inverse transpose of the linear part times the model normal. The inverse
    // transpose of A is cofactor(A) / det(A); only the sign of det(A) matters before the
    // normal is scaled to unit length.
    const double A[3][3] = {{m[0], m[4], m[8]}, {m[1], m[5], m[9]}, {m[2], m[6], m[10]}};
    const double nm[3] = {scene.slopeX * x, scene.slopeY * y, 1.0};
    double ne[3];
    for (int r = 0; r < 3; ++r) {
        // Taking the other two rows and columns in cyclic order builds the alternating sign into
        // each cofactor. For r = 0 and col = 1 it gives A[1][2] * A[2][0] - A[1][0] * A[2][2].
        const int r1 = (r + 1) % 3, r2 = (r + 2) % 3;
        ne[r] = 0.0;
        for (int col = 0; col < 3; ++col) {
            const int c1 = (col + 1) % 3, c2 = (col + 2) % 3;
            const double cofactor = A[r1][c1] * A[r2][c2] - A[r1][c2] * A[r2][c1];
            ne[r] += cofactor * nm[col];
        }
    }
    const double length = std::sqrt(ne[0] * ne[0] + ne[1] * ne[1] + ne[2] * ne[2]);
    // Without normals, the expected normal faces the viewer whatever the modelview or backFace
    // says.
    if (scene.withoutNormals) {
        n = Vector3(0.0, 0.0, 1.0);
        return true;
    }
    const double detA = A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) -
                        A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
                        A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
    // A mirroring modelview has a negative determinant and flips the cofactor result. A back face
    // flips it once more, so a mirrored back face keeps its sign.
    const double sign = (scene.backFace ? -1.0 : 1.0) * (detA < 0.0 ? -1.0 : 1.0);
    n = Vector3(sign * ne[0] / length, sign * ne[1] / length, sign * ne[2] / length);
    return true;
}

// Converts a colour channel to the nearest byte, so 0.5 becomes 128. Sums above 1 saturate at 255.
int ToByte(double value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

}  // namespace

Matrix4 Translation(double x, double y, double z) {
    Matrix4 m;
    m.SetTranslation(x, y, z);
    return m;
}

PhongLight PointLight(const Vector3& position) {
    PhongLight light;
    light.IsEnabled = true;
    light.Position = position;
    light.AmbientColor = Vector3(0.15, 0.1, 0.1);
    light.DiffuseColor = Vector3(0.7, 0.6, 0.5);
    light.SpecularColor = Vector3(0.6, 0.6, 0.7);
    return light;
}

Scene BaseScene(const char* name) {
    Scene scene;
    scene.name = name;
    scene.global.GlobalAmbientColor = Vector3(0.3, 0.3, 0.2);
    scene.global.NumLights = 1;
    // The position is in eye coordinates and is not moved by the modelview below. With the quad at
    // z = -4, the light hangs 3 units in front of it.
    scene.lights = {PointLight(Vector3(1.5, 1.0, -1.0))};
    scene.material = BaseMaterial();
    scene.modelview = Translation(0.0, 0.0, -4.0);
    return scene;
}

// The program must already be current, because glUniformMatrix4fv writes to the current program
// whatever handle the location was looked up in. GL_FALSE fits the column-major storage.
void SetMatrix(GLuint program, const char* name, const Matrix4& matrix) {
    float values[16];
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE,
                       matrix.CopyToFloats(values));
}

std::vector<std::uint8_t> RenderQuad(GLuint program, const Scene& scene, bool applyTexture,
                                     float currentTime) {
    OffscreenTarget target(kQuadPixels, kQuadPixels);
    // EXPECT_TRUE records a failure without leaving the function, so drawing and reading still go
    // on.
    EXPECT_TRUE(target.IsComplete());
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glUseProgram(program);
    const EyeBox box = QuadEyeBox(scene.modelview);
    SetMatrix(program, "projectionMatrix",
              Ortho(box.left, box.right, box.bottom, box.top, 0.1, 100.0));
    SetMatrix(program, "modelviewMatrix", scene.modelview);
    glUniform1i(glGetUniformLocation(program, "applyTexture"), applyTexture ? 1 : 0);
    glUniform1f(glGetUniformLocation(program, "currentTime"), currentTime);  // -1: ignored

    scene.global.WriteToUniformBuffer();
    // Every slot is written, with default lights past the end of the scene's list, so that no
    // light from an earlier picture stays in the buffer.
    for (int k = 0; k < phMaxNumLights; ++k) {
        const bool given = k < static_cast<int>(scene.lights.size());
        (given ? scene.lights[static_cast<size_t>(k)] : PhongLight()).WriteToUniformBuffer(k);
    }
    scene.material.WriteToVertexAttribs();
    // These current values are context state, and the draw uses them only where the vertex array
    // object leaves attribute 1 or 2 disabled.
    glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);  // what a mesh without normals is drawn with
    glVertexAttrib2f(2, 0.0f, 0.0f);

    const TestQuad quad(
        scene.slopeX, scene.slopeY, scene.backFace,
        scene.withoutNormals ? TestQuad::PositionsOnly : TestQuad::PositionsNormalsTexCoords);
    quad.Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<std::uint8_t> pixels = target.ReadRgba();
    glUseProgram(0);
    return pixels;
}

Comparison CompareWithReference(const Scene& scene, const std::vector<std::uint8_t>& pixels,
                                const ExpectedColour& expected) {
    Comparison result;
    const EyeBox box = QuadEyeBox(scene.modelview);
    for (int j = 0; j < kQuadPixels; ++j) {
        for (int i = 0; i < kQuadPixels; ++i) {
            Vector3 p, n;
            if (!SurfacePointAt(scene, box, i, j, p, n)) {
                continue;
            }
            // The shade is needed before the pixel can be counted, since nearStep is known only
            // once all the lights have been visited.
            const ReferenceShade shade =
                ShadePhong(scene.global, scene.lights, scene.material, p, n);
            if (shade.nearStep) {
                continue;
            }
            ++result.compared;
            // Each compared pixel lands in exactly one of the two counters, so they add up to
            // compared. A caller can use them to see that a spot scene covered both sides of the
            // cone.
            ++(shade.insideSomeSpotCone ? result.insideCone : result.outsideCone);
            const Vector3 want = expected(shade, n);
            // Four bytes per pixel, rows from the bottom: pixel (2, 1) starts at 4 * (64 + 2) =
            // 264.
            const std::uint8_t* got = &pixels[static_cast<size_t>(4 * (j * kQuadPixels + i))];
            const int wanted[4] = {ToByte(want.x), ToByte(want.y), ToByte(want.z), 255};
            for (int ch = 0; ch < 4; ++ch) {
                if (std::abs(got[ch] - wanted[ch]) > kTolerance) {
                    if (result.mismatched == 0) {
                        result.firstMismatch =
                            "pixel (" + std::to_string(i) + ", " + std::to_string(j) +
                            ") channel " + std::to_string(ch) + ": drew " +
                            std::to_string(got[ch]) + ", expected " + std::to_string(wanted[ch]);
                    }
                    ++result.mismatched;
                    // Stopping at the first bad channel makes mismatched count pixels, not
                    // channels.
                    break;
                }
            }
        }
    }
    return result;
}

// Normal components from -1 to 1 map to 0 to 1, so (0, 0, 1) becomes (0.5, 0.5, 1). The lit sum is
// left unclamped, and ToByte limits it during the comparison.
Vector3 LitColour(const ReferenceShade& shade, const Vector3& n, bool showNormals) {
    if (showNormals) {
        return Vector3(0.5 * n.x + 0.5, 0.5 * n.y + 0.5, 0.5 * n.z + 0.5);
    }
    return Vector3(shade.lit.x + shade.specular.x, shade.lit.y + shade.specular.y,
                   shade.lit.z + shade.specular.z);
}

// The texture stays bound on return, and the caller owns the handle and has to delete it.
GLuint SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    GLuint texture = 0;
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::uint8_t texels[16] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Only level 0 exists. The default minifying filter reads mipmaps and would leave the texture
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

// The length of a sets the range, so b must hold at least as many bytes. The bytes are promoted to
// int before subtracting, so a negative difference does not wrap. Empty input gives 0.
int LargestChannelDifference(const std::vector<std::uint8_t>& a,
                             const std::vector<std::uint8_t>& b) {
    int largest = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        largest = std::max(largest, std::abs(a[k] - b[k]));
    }
    return largest;
}
