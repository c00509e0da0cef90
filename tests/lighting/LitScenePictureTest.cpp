// One frame of a small lit scene drawn by the demo's programs, written to lit_scene.png in
// the test's working directory for a person to look at; and the normals of its stretched
// sphere against those of the surface itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "DemoPrograms.h"
#include "QuadScene.h"
#include "TestMeshes.h"
#include "common/MathConstants.h"
#include "lighting/Lumora.h"
#include "support/OffscreenTarget.h"
#include "support/PngFile.h"

namespace {

// A soft grey-beige marble of sine veins, to stand in for the floor's texture.
GLuint MarbleTexture() {
    constexpr int n = 64;
    std::vector<std::uint8_t> texels;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double u = i / double(n), v = j / double(n);
            const double vein = std::sin(kTwoPi * (3.0 * u + 1.5 * v + 0.3 * std::sin(9.0 * v)));
            const double shade = 0.78 + 0.12 * vein * vein * vein;
            for (double tint : {1.0, 0.97, 0.92}) {
                texels.push_back(static_cast<std::uint8_t>(std::lround(255.0 * shade * tint)));
            }
            texels.push_back(255);
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return texture;
}

// An 8 x 8 checkerboard of two blues, for the sphere.
GLuint CheckerTexture() {
    std::vector<std::uint8_t> texels;
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            const bool dark = (i + j) % 2 == 0;
            for (int c : dark ? std::vector<int>{40, 80, 160} : std::vector<int>{200, 220, 255}) {
                texels.push_back(static_cast<std::uint8_t>(c));
            }
            texels.push_back(255);
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

// Pixel row of a world point under projection * view in a target `height` pixels high.
int PixelRow(const Matrix4& projection, const Matrix4& view, Vector3 world, int height) {
    view.TransformPoint(world);
    const double* p = projection.m;
    const double clipY = p[1] * world.x + p[5] * world.y + p[9] * world.z + p[13];
    const double clipW = p[3] * world.x + p[7] * world.y + p[11] * world.z + p[15];
    return static_cast<int>((clipY / clipW * 0.5 + 0.5) * height);
}

constexpr int kWidth = 400, kHeight = 300;
// The view frustum: its sides at the near plane, and the near plane's distance.
constexpr double kLeft = -0.6, kRight = 0.6, kBottom = -0.45, kTop = 0.45, kNear = 1.0;
// The sphere: a unit sphere centred kSphereHeight above the floor, stretched upwards.
constexpr double kSphereHeight = 1.4, kSphereStretch = 1.3;

Matrix4 SceneView() {
    Matrix4 view;
    view.SetTranslation(0.0, -1.2, -8.0);
    view.PostRotate(0.3, Vector3(1.0, 0.0, 0.0));
    return view;
}

Matrix4 SceneProjection() {
    Matrix4 projection;
    projection.SetFrustum(kLeft, kRight, kBottom, kTop, kNear, 50.0);
    return projection;
}

Matrix4 SphereModelview(const Matrix4& view) {
    Matrix4 sphere = view;
    sphere.PostTranslate(0.0, kSphereHeight, 0.0);
    sphere.PostScale(1.0, kSphereStretch, 1.0);
    return sphere;
}

// The unit eye-space normal of the stretched sphere where the eye's ray through the centre
// of pixel (i, j) meets it, worked out from the surface rather than from the model-view: in
// world coordinates about its centre the surface is x^2 + (y/s)^2 + z^2 = 1, whose normal is
// its gradient (x, y/s^2, z); the view, a rotation and a translation, turns it. False where
// the ray misses, or meets the surface at a grazing angle, near the outline, where the flat
// facets of the mesh stand furthest from the surface.
bool SurfaceNormalAt(const Matrix4& view, int i, int j, Vector3& normal) {
    const double* m = view.m;  // linear part R, a rotation: world = R^T (eye - translation)
    auto toWorld = [m](const double e[3], double w[3]) {
        for (int k = 0; k < 3; ++k) {
            w[k] = m[4 * k] * e[0] + m[4 * k + 1] * e[1] + m[4 * k + 2] * e[2];
        }
    };
    const double eyeDirection[3] = {kLeft + (i + 0.5) / kWidth * (kRight - kLeft),
                                    kBottom + (j + 0.5) / kHeight * (kTop - kBottom), -kNear};
    const double eyeOrigin[3] = {-m[12], -m[13], -m[14]};
    double d[3], o[3];
    toWorld(eyeDirection, d);
    toWorld(eyeOrigin, o);
    // Into the unit sphere's coordinates, where the ray meets |o + t d| = 1.
    o[1] = (o[1] - kSphereHeight) / kSphereStretch;
    d[1] /= kSphereStretch;
    const double a = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double b = o[0] * d[0] + o[1] * d[1] + o[2] * d[2];
    const double c = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - 1.0;
    const double discriminant = b * b - a * c;
    if (discriminant <= 0.0) {
        return false;
    }
    const double t = (-b - std::sqrt(discriminant)) / a;
    const double p[3] = {o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]};
    if (-(p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) < 0.3 * std::sqrt(a)) {
        return false;  // grazing
    }
    // World y about the centre is s * p.y, so the gradient's y is s * p.y / s^2.
    const double world[3] = {p[0], p[1] / kSphereStretch, p[2]};
    double eye[3];
    for (int r = 0; r < 3; ++r) {
        eye[r] = m[r] * world[0] + m[4 + r] * world[1] + m[8 + r] * world[2];
    }
    normal = Vector3(eye[0], eye[1], eye[2]);
    normal.Normalize();
    return true;
}

}  // namespace

// The demo's materials and lights; the sphere must come out lit from above.
TEST_F(LumoraShading, LitSceneIsBrightestWhereTheLightsAre) {
    constexpr int width = kWidth, height = kHeight;
    OffscreenTarget target(width, height);
    ASSERT_TRUE(target.IsComplete());
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Matrix4 view = SceneView();
    const Matrix4 projection = SceneProjection();

    PhongGlobal global;
    global.GlobalAmbientColor = Vector3(0.1, 0.1, 0.1);
    global.NumLights = 3;
    global.WriteToUniformBuffer();
    const Vector3 lightColours[3][3] = {{{0.2, 0.2, 0.2}, {0.8, 0.8, 0.8}, {0.9, 0.9, 0.9}},
                                        {{0.4, 0.4, 0.13}, {0.7, 0.7, 0.2}, {0.7, 0.7, 0.0}},
                                        {{0.0, 0.4, 0.4}, {0.3, 0.5, 0.5}, {0.6, 0.8, 0.8}}};
    for (int k = 0; k < 3; ++k) {
        PhongLight light;
        light.IsEnabled = true;
        light.AmbientColor = lightColours[k][0];
        light.DiffuseColor = lightColours[k][1];
        light.SpecularColor = lightColours[k][2];
        light.SetPositionFromWorld(view, Vector3(-5.0 + 5.0 * k, 7.0, 0.0));
        light.WriteToUniformBuffer(k);
    }

    for (GLuint program : {Textured(), Procedural()}) {
        glUseProgram(program);
        SetMatrix(program, "projectionMatrix", projection);
        glUniform1i(glGetUniformLocation(program, "applyTexture"), 1);
        glUniform1f(glGetUniformLocation(program, "currentTime"), 0.3f);
    }
    glActiveTexture(GL_TEXTURE0);

    // The floor: the quad turned into y = 0 and spread to ten units square.
    const GLuint marble = MarbleTexture();
    glUseProgram(Procedural());
    Matrix4 floor = view;
    floor.PostRotate(-kHalfPi, Vector3(1.0, 0.0, 0.0));
    floor.PostScale(5.0);
    SetMatrix(Procedural(), "modelviewMatrix", floor);
    PhongMaterial floorMaterial;
    floorMaterial.AmbientColor = Vector3(0.1, 0.1, 0.1);
    floorMaterial.DiffuseColor = Vector3(0.4, 0.4, 0.4);
    floorMaterial.SpecularColor = Vector3(0.9, 0.9, 0.9);
    floorMaterial.SpecularExponent = 80.0f;
    floorMaterial.WriteToVertexAttribs();
    const TestQuad floorQuad(0.0, 0.0, false, TestQuad::PositionsNormalsTexCoords);
    floorQuad.Draw();

    // The sphere: stretched upwards by 1.3, which the normals must follow.
    const GLuint checker = CheckerTexture();
    glUseProgram(Textured());
    SetMatrix(Textured(), "modelviewMatrix", SphereModelview(view));
    PhongMaterial objectMaterial;
    objectMaterial.AmbientColor = Vector3(0.3, 0.3, 0.3);
    objectMaterial.DiffuseColor = Vector3(0.7, 0.7, 0.7);
    objectMaterial.SpecularColor = Vector3(0.9, 0.9, 0.9);
    objectMaterial.SpecularExponent = 40.0f;
    objectMaterial.WriteToVertexAttribs();
    const TestSphere ball(48, 24);
    ball.Draw();

    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.rgba = target.ReadRgba();
    EXPECT_TRUE(WritePng("lit_scene.png", image));
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    glDeleteTextures(1, &marble);
    glDeleteTextures(1, &checker);

    // Down the sphere's middle column: the upper half, facing the lights, is the brighter.
    const int top = PixelRow(projection, view, Vector3(0.0, 2.6, 0.0), height);
    const int bottom = PixelRow(projection, view, Vector3(0.0, 0.2, 0.0), height);
    const int middle = (top + bottom) / 2;
    auto rowBrightness = [&](int from, int to) {
        long sum = 0;
        for (int j = from; j < to; ++j) {
            const std::uint8_t* px = &image.rgba[static_cast<size_t>(4 * (j * width + width / 2))];
            sum += px[0] + px[1] + px[2];
        }
        return sum / std::max(1, to - from);
    };
    ASSERT_GT(top - bottom, 40);
    EXPECT_GT(rowBrightness(middle, top), rowBrightness(bottom, middle) + 60);
}

// The sphere stretched upwards by 1.3, drawn with the material flag that paints each pixel's
// unit eye-space normal n as the colour 0.5 * n + 0.5: the normals must be the surface's,
// tipped towards the equator by the stretch and turned with the camera, to within the faceting
// of the mesh and the 8 bits of the colour.
TEST_F(LumoraShading, StretchedSphereShowsTheNormalsOfItsOwnSurface) {
    OffscreenTarget target(kWidth, kHeight);
    ASSERT_TRUE(target.IsComplete());
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Matrix4 view = SceneView();
    glUseProgram(Textured());
    SetMatrix(Textured(), "projectionMatrix", SceneProjection());
    SetMatrix(Textured(), "modelviewMatrix", SphereModelview(view));
    glUniform1i(glGetUniformLocation(Textured(), "applyTexture"), 0);
    PhongMaterial showNormals;
    showNormals.ShaderFlag = true;
    showNormals.WriteToVertexAttribs();
    const TestSphere ball(48, 24);
    ball.Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<std::uint8_t> rgba = target.ReadRgba();
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);

    // The facets' normals, interpolated, stay within about a degree of the surface's away
    // from the outline; a normal through the model-view itself rather than its inverse
    // transpose is off by up to 15 degrees, one left in model coordinates by up to 25.
    const double largestAngle = 3.0 * kPi / 180.0;
    int compared = 0, wrong = 0;
    std::string firstWrong;
    for (int j = 0; j < kHeight; ++j) {
        for (int i = 0; i < kWidth; ++i) {
            Vector3 expected;
            if (!SurfaceNormalAt(view, i, j, expected)) {
                continue;
            }
            ++compared;
            const std::uint8_t* px = &rgba[static_cast<size_t>(4 * (j * kWidth + i))];
            Vector3 drawn(px[0] / 127.5 - 1.0, px[1] / 127.5 - 1.0, px[2] / 127.5 - 1.0);
            drawn.Normalize();
            const double cosine =
                drawn.x * expected.x + drawn.y * expected.y + drawn.z * expected.z;
            if (cosine < std::cos(largestAngle)) {
                if (wrong++ == 0) {
                    firstWrong =
                        "at pixel (" + std::to_string(i) + ", " + std::to_string(j) +
                        "): " + std::to_string(std::acos(std::min(cosine, 1.0)) * 180.0 / kPi) +
                        " degrees off";
                }
            }
        }
    }
    EXPECT_GT(compared, 4000);
    EXPECT_EQ(wrong, 0) << firstWrong;
}
