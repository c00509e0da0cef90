// One frame of a small lit scene drawn by the demo's programs, written to lit_scene.png in
// the test's working directory for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "DemoPrograms.h"
#include "QuadScene.h"
#include "TestMeshes.h"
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
            const double vein = std::sin(6.2831853 * (3.0 * u + 1.5 * v + 0.3 * std::sin(9.0 * v)));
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

}  // namespace

// The demo's materials and lights; the sphere must come out lit from above.
TEST_F(LumoraShading, LitSceneIsBrightestWhereTheLightsAre) {
    constexpr int width = 400, height = 300;
    OffscreenTarget target(width, height);
    ASSERT_TRUE(target.IsComplete());
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Matrix4 view;
    view.SetTranslation(0.0, -1.2, -8.0);
    view.PostRotate(0.3, Vector3(1.0, 0.0, 0.0));
    Matrix4 projection;
    projection.SetFrustum(-0.6, 0.6, -0.45, 0.45, 1.0, 50.0);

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
    floor.PostRotate(-1.5707963267948966, Vector3(1.0, 0.0, 0.0));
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
    Matrix4 sphere = view;
    sphere.PostTranslate(0.0, 1.4, 0.0);
    sphere.PostScale(1.0, 1.3, 1.0);
    SetMatrix(Textured(), "modelviewMatrix", sphere);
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
