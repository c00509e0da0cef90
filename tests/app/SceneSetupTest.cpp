// What the real set-up leaves for the shaders: the lighting in the uniform buffer, read back
// word by word, and each texture object holding its own file's pixels. The expected values
// are the scene's stated start values, written out here, so that a changed colour, switch or
// texture order fails even where it moves a picture by less than its tolerance.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "app/scene/SceneSetup.h"
#include "image/BmpImage.h"
#include "lighting/UniformBufferBytes.h"

namespace {

using SceneSetupTest = DemoSceneTest;

// The start camera: eye coordinates of a world point under T(0, 0, -29) Rx(0.25) T(0, -3.5, 0).
Vector3 StartEyeCoordinates(const Vector3& world, bool direction) {
    // The start camera is rebuilt by hand from its three steps, so the expected eye coordinates do
    // not come from the code under test.
    const double c = std::cos(0.25), s = std::sin(0.25);
    // A point is first lowered by 3.5, then turned about x, then pushed back by 29; a direction is
    // only turned, since translations do not move it. The spot light's point (0, 6, 4) has y = 2.5
    // here and ends near (0, 1.433, -24.506).
    const double y = direction ? world.y : world.y - 3.5;
    return {world.x, c * y - s * world.z, s * y + c * world.z - (direction ? 0.0 : 29.0)};
}

// Compares three consecutive 4-byte floats with a small tolerance, because the expected values are
// worked out in double while the buffer holds rounded floats.
void ExpectNearVector3At(const std::vector<std::uint8_t>& bytes, int offset, const Vector3& v) {
    EXPECT_NEAR(FloatAt(bytes, offset), v.x, 1e-5) << "at byte " << offset;
    EXPECT_NEAR(FloatAt(bytes, offset + 4), v.y, 1e-5) << "at byte " << offset + 4;
    EXPECT_NEAR(FloatAt(bytes, offset + 8), v.z, 1e-5) << "at byte " << offset + 8;
}

}  // namespace

TEST_F(SceneSetupTest, TheGlobalBlockHoldsTheStartLighting) {
    const PhUniformBufferState state = phGetUniformBufferState();
    // Stops the test here when there is no buffer, as the sizes and offsets below would mean
    // nothing.
    ASSERT_TRUE(state.phBufferCreated);
    // The read starts at byte 0 of the buffer, so the member offsets index these bytes directly.
    const std::vector<std::uint8_t> bytes = ReadUniformBuffer(0, state.phGlobalBlockSize);
    const int* at = state.phGlobalOffsets;
    ExpectVector3At(bytes, at[gGlobalAmbientColor], Vector3(0.1, 0.1, 0.1));
    EXPECT_EQ(WordAt(bytes, at[gNumLights]), 4u);
    EXPECT_EQ(WordAt(bytes, at[gLocalViewer]), 0u);
    for (PhGlobalMember on : {gEnableEmissive, gEnableDiffuse, gEnableAmbient, gEnableSpecular}) {
        EXPECT_EQ(WordAt(bytes, at[on]), kTrueWord) << "switch " << on;
    }
    EXPECT_EQ(WordAt(bytes, at[gUseHalfwayVector]), 0u);
}

TEST_F(SceneSetupTest, TheFourLightsAreInEyeCoordinatesWithTheirColours) {
    struct StartLight {
        bool spot;
        Vector3 ambient, diffuse, specular, world;
    };
    // The order matters: entry k is compared with element k of the light array. Positions are in
    // world space and are turned into eye space before the comparison.
    const StartLight lights[4] = {
        {false, {0.2, 0.2, 0.2}, {0.8, 0.8, 0.8}, {0.9, 0.9, 0.9}, {-5, 7, 0}},
        {false, {0.4, 0.4, 0.13}, {0.7, 0.7, 0.2}, {0.7, 0.7, 0}, {0, 7, 0}},
        {false, {0, 0.4, 0.4}, {0.3, 0.5, 0.5}, {0.6, 0.8, 0.8}, {5, 7, 0}},
        {true, {0, 0, 0}, {0.6, 0.6, 0.6}, {0, 0, 0}, {0, 6, 4}},
    };
    const PhUniformBufferState state = phGetUniformBufferState();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("light " + std::to_string(k));
        const StartLight& light = lights[k];
        // One stride is read from the start of light k, so the offsets in phLightOffsets count
        // from the light and not from the buffer; light 2 starts two strides past
        // phLightArrayOffset.
        const std::vector<std::uint8_t> bytes = ReadUniformBuffer(
            state.phLightArrayOffset + k * state.phLightStride, state.phLightStride);
        const int* at = state.phLightOffsets;
        EXPECT_EQ(WordAt(bytes, at[lIsEnabled]), kTrueWord);
        EXPECT_EQ(WordAt(bytes, at[lIsAttenuated]), 0u);
        EXPECT_EQ(WordAt(bytes, at[lIsSpotLight]), light.spot ? kTrueWord : 0u);
        EXPECT_EQ(WordAt(bytes, at[lIsDirectional]), 0u);
        ExpectVector3At(bytes, at[lAmbientColor], light.ambient);
        ExpectVector3At(bytes, at[lDiffuseColor], light.diffuse);
        ExpectVector3At(bytes, at[lSpecularColor], light.specular);
        ExpectNearVector3At(bytes, at[lPosition], StartEyeCoordinates(light.world, false));
        // Exact comparison is sound here, since 1 and 0 have exact float forms and nothing is
        // computed from them.
        EXPECT_EQ(FloatAt(bytes, at[lConstantAttenuation]), 1.0f);
        EXPECT_EQ(FloatAt(bytes, at[lLinearAttenuation]), 0.0f);
        EXPECT_EQ(FloatAt(bytes, at[lQuadraticAttenuation]), 0.0f);
        // The cone's values are compared for the spot light alone; for the other three lights this
        // test makes no demand on them.
        if (light.spot) {
            EXPECT_EQ(FloatAt(bytes, at[lSpotCosCutoff]), 0.95f);
            EXPECT_EQ(FloatAt(bytes, at[lSpotExponent]), 1.0f);
            // Down and towards the back wall, unit length after the turn into eye space.
            const Vector3 d = StartEyeCoordinates(Vector3(0, -1, -0.5), true);
            // The turn keeps lengths, so this is sqrt(1.25), about 1.118, and the expected
            // direction is near (0, -0.756, -0.655).
            const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            ExpectNearVector3At(bytes, at[lSpotDirection],
                                Vector3(d.x / length, d.y / length, d.z / length));
        }
    }
}

TEST_F(SceneSetupTest, EachTextureHoldsItsOwnFilesPixels) {
    // The order is the rule under test: files[i] must be the picture in textures[i], so two
    // swapped textures fail even if both loaded well.
    const std::vector<std::string> files = {
        "BrickWallTexture.bmp", "KalachakraSera.bmp",    "RoughWood.bmp",       "earth_clouds.bmp",
        "jupitermap.bmp",       "marble-background.bmp", "631pxGreenStar_1.bmp"};
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        BmpImage image;
        ASSERT_TRUE(image.ReadBmp((DemoRunDirectory() + "/" + files[i]).c_str()));
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        // Equal sizes are required before the pixels are compared, because the row loop walks
        // image.pixels by the texture's width and height.
        ASSERT_EQ(width, image.width);
        ASSERT_EQ(height, image.height);
        // Read back with the reader's row padding (the default pack alignment of 4).
        const size_t rowBytes = (3 * static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3);
        // Rows are rounded up to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
        std::vector<unsigned char> texels(rowBytes * static_cast<size_t>(height));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        for (int row = 0; row < height; ++row) {
            const size_t start = rowBytes * static_cast<size_t>(row);
            // Only the 3 * width colour bytes of a row are compared; the padding after them
            // carries no picture.
            ASSERT_TRUE(std::equal(texels.begin() + start, texels.begin() + start + 3 * width,
                                   image.pixels + start))
                << "row " << row;
        }
        GLint minFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // OpenGL keeps an error flag until it is read, so this one check covers the calls of the whole
    // loop.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
