// Lumora without OpenGL: record defaults, the light block's offset, placing a light, and the
// light-number assertion (which fires before anything touches OpenGL).
#include "lighting/Lumora.h"

#include <gtest/gtest.h>

#include "common/MathConstants.h"

// Pins down arithmetic and record state without the GL fixture. The tests share no state, so they
// may run in any order. The size cases cover both an exact multiple, which stays put, and one byte
// more, which moves a whole step: 256 stays 256, while 257 becomes 512.
TEST(PhAlignedOffset, RoundsTheGlobalBlockSizeUpToTheAlignment) {
    struct Case {
        int size, alignment, expected;
    };
    const Case cases[] = {
        {52, 256, 256}, {256, 256, 256}, {257, 256, 512}, {40, 16, 48}, {48, 16, 48}, {1, 64, 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(phAlignedOffset(c.size, c.alignment), c.expected)
            << c.size << " bytes, alignment " << c.alignment;
    }
}

TEST(LumoraRecords, DefaultsAreAllOffExceptTheFourTermsAndUnitConstantAttenuation) {
    const PhongGlobal global;
    EXPECT_EQ(global.NumLights, 0);
    EXPECT_FALSE(global.LocalViewer);
    EXPECT_TRUE(global.EnableEmissive && global.EnableDiffuse && global.EnableAmbient &&
                global.EnableSpecular);
    EXPECT_FALSE(global.UseHalfwayVector);

    const PhongLight light;
    EXPECT_FALSE(light.IsEnabled || light.IsAttenuated || light.IsSpotLight || light.IsDirectional);
    EXPECT_EQ(light.SpotDirection.z, -1.0);
    EXPECT_EQ(light.SpotDirection.x + light.SpotDirection.y, 0.0);
    EXPECT_EQ(light.ConstantAttenuation, 1.0f);
    EXPECT_EQ(light.LinearAttenuation + light.QuadraticAttenuation + light.SpotCosCutoff +
                  light.SpotExponent,
              0.0f);

    const PhongMaterial material;
    EXPECT_EQ(material.SpecularExponent, 0.0f);
    EXPECT_FALSE(material.ShaderFlag);
    EXPECT_EQ(material.EmissiveColor.x + material.AmbientColor.y + material.DiffuseColor.z +
                  material.SpecularColor.x,
              0.0);
}

TEST(PhongLightSetPositionFromWorld, TakesTheViewImageOfThePointAndMakesTheLightPositional) {
    // PostRotate comes after SetTranslation, so it acts on a point first and the shift itself is
    // not turned. In the other order (-5, 7, 0) would shift to (-4, 5, -10) and then turn to (-10,
    // 5, 4).
    Matrix4 view;  // a quarter turn about y, then a shift
    view.SetTranslation(1.0, -2.0, -10.0);
    view.PostRotate(kHalfPi, Vector3(0.0, 1.0, 0.0));

    PhongLight light;
    // Set to true first because the default is already false, and the check at the end would then
    // prove nothing.
    light.IsDirectional = true;
    light.SpotDirection = Vector3(0.0, -1.0, 0.0);
    light.SetPositionFromWorld(view, Vector3(-5.0, 7.0, 0.0));

    // The turn takes (-5, 7, 0) to (0, 7, 5); the shift adds (1, -2, -10).
    EXPECT_NEAR(light.Position.x, 1.0, 1e-12);
    EXPECT_NEAR(light.Position.y, 5.0, 1e-12);
    EXPECT_NEAR(light.Position.z, -5.0, 1e-12);
    EXPECT_FALSE(light.IsDirectional);
    EXPECT_EQ(light.SpotDirection.y, -1.0);  // directions are the caller's to transform
}

TEST(PhongLightDeathTest, LightNumberOutsideZeroToSevenStopsAtTheAssertion) {
    const PhongLight light;
    // EXPECT_DEATH matches this as a regular expression against the child process's stderr; the
    // open line number lets the asserting source move.
    const char* expected =
        "Assertion failed: 0<=lightNumber && lightNumber < phMaxNumLights, Lumora, line [0-9]+";
    // 8 and -1 are the nearest numbers outside the range. Each statement dies in its own child
    // process, so the second check still runs.
    EXPECT_DEATH(light.WriteToUniformBuffer(8), expected);
    EXPECT_DEATH(light.WriteToUniformBuffer(-1), expected);
}
