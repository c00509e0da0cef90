// The demo's shaders (glsl/Lumora.glsl and glsl/MyShadersDemo.glsl, built by the
// shader manager) against a CPU evaluation of the lighting equation, pixel by pixel (see
// QuadScene.h for how a pixel's surface point is known). The lighting records reach the
// shaders through Lumora, as in the demo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoPrograms.h"
#include "LumoraStd140.h"
#include "QuadScene.h"
#include "lighting/Lumora.h"

namespace {

// Draws a quad with the demo's textured and procedural programs and judges the pixels that come
// back. EquationScenes supplies the lighting cases: each starts from BaseScene and changes the few
// fields it is about, so that a failure points to one part of the equation. The same Scene goes to
// RenderQuad for the GPU and to CompareWithReference for the CPU, whose callback turns the
// reference shade into the expected colour. The floor, marker and ripple tests use fixed colour
// ranges or compare two frames instead.
std::vector<Scene> EquationScenes() {
    std::vector<Scene> scenes;

    Scene s = BaseScene("diffuse only");
    // With the other three terms off, a mismatch here can come only from the diffuse term or from
    // the geometry.
    s.global.EnableEmissive = s.global.EnableAmbient = s.global.EnableSpecular = false;
    scenes.push_back(s);

    scenes.push_back(BaseScene("Phong specular, viewer at infinity"));

    s = BaseScene("halfway specular, viewer at infinity");
    s.global.UseHalfwayVector = true;
    scenes.push_back(s);

    s = BaseScene("Phong specular, local viewer");
    s.global.LocalViewer = true;
    // A small exponent gives a broad highlight, so many pixels carry a specular part that depends
    // on the view direction.
    s.material.SpecularExponent = 8.0f;
    scenes.push_back(s);

    s = BaseScene("halfway specular, local viewer");
    s.global.LocalViewer = s.global.UseHalfwayVector = true;
    scenes.push_back(s);

    s = BaseScene("spotlight, pixels inside and outside the cone");
    s.lights[0].Position = Vector3(-0.3, 0.2, -1.0);
    s.lights[0].IsSpotLight = true;
    s.lights[0].SpotDirection = Vector3(0.4, -0.2, -1.5);  // not unit length
    // As a cosine, 0.96 stands for a half-angle of about 16 degrees. The equation test wants more
    // than 100 pixels on either side of the cone's edge, so position, direction and cutoff have to
    // be changed together.
    s.lights[0].SpotCosCutoff = 0.96f;
    s.lights[0].SpotExponent = 6.0f;
    s.lights[0].AmbientColor = Vector3(0.4, 0.4, 0.3);  // the cone limits the ambient too
    scenes.push_back(s);

    s = BaseScene("attenuated light");
    s.lights[0].Position = Vector3(0.4, -0.3, -2.5);
    s.lights[0].IsAttenuated = true;
    // With the usual divisor, constant + linear * d + quadratic * d * d, a point at distance 2
    // gets 0.4 + 0.6 + 0.8 = 1.8. All three coefficients matter at such distances, so dropping one
    // would show.
    s.lights[0].ConstantAttenuation = 0.4f;
    s.lights[0].LinearAttenuation = 0.3f;
    s.lights[0].QuadraticAttenuation = 0.2f;
    scenes.push_back(s);

    s = BaseScene("attenuation coefficients all 0: unattenuated");
    s.lights[0].IsAttenuated = true;
    // The divisor would be 0, and the light is expected at full strength instead of an infinite
    // one. The case depends on the linear and quadratic coefficients from BaseScene being 0, as
    // they are not set here.
    s.lights[0].ConstantAttenuation = 0.0f;
    scenes.push_back(s);

    // Each coefficient alone negative: used as it is, it would shrink the divisor (or make it
    // negative: a dark light), where it must count as 0.
    struct Coefficients {
        const char* name;
        float constant, linear, quadratic;
    };
    // At distance 2 the raw divisors would be -2, 0.1 and 0.7; with the negative coefficient taken
    // as 0 they are 1, 0.9 and 1.1. The other coefficients are chosen so that the divisor stays
    // above 0 after that.
    for (const Coefficients& k :
         {Coefficients{"negative constant coefficient taken as 0", -3.0f, 0.5f, 0.0f},
          Coefficients{"negative linear coefficient taken as 0", 0.5f, -0.4f, 0.1f},
          Coefficients{"negative quadratic coefficient taken as 0", 0.5f, 0.3f, -0.1f}}) {
        s = BaseScene(k.name);
        s.lights[0].IsAttenuated = true;
        s.lights[0].ConstantAttenuation = k.constant;
        s.lights[0].LinearAttenuation = k.linear;
        s.lights[0].QuadraticAttenuation = k.quadratic;
        scenes.push_back(s);
    }

    s = BaseScene("directional light, attenuation ignored");
    s.lights[0].IsDirectional = true;
    // Serves as a direction here, with a length of about 1.56, so a shader that forgot to
    // normalise it would come out too bright.
    s.lights[0].Position = Vector3(0.6, 0.8, 1.2);  // not unit length
    s.lights[0].IsAttenuated = true;
    // Large enough to darken the light heavily if attenuation were applied to it after all.
    s.lights[0].QuadraticAttenuation = 5.0f;
    scenes.push_back(s);

    s = BaseScene("emissive off");
    s.global.EnableEmissive = false;
    scenes.push_back(s);
    s = BaseScene("ambient off");
    s.global.EnableAmbient = false;
    scenes.push_back(s);
    s = BaseScene("diffuse off");
    s.global.EnableDiffuse = false;
    scenes.push_back(s);
    s = BaseScene("specular off");
    s.global.EnableSpecular = false;
    scenes.push_back(s);

    s = BaseScene("disabled second light");
    s.lights.push_back(PointLight(Vector3(-1.5, -1.0, -2.0)));
    // The light lies within NumLights, so its own flag is all that keeps it out; its pure red
    // would show at once.
    s.lights[1].IsEnabled = false;
    s.lights[1].DiffuseColor = Vector3(1.0, 0.0, 0.0);
    s.global.NumLights = 2;
    scenes.push_back(s);

    s = BaseScene("NumLights 2 of three enabled lights");
    s.lights.push_back(PointLight(Vector3(-1.5, -1.0, -2.0)));
    s.lights.push_back(PointLight(Vector3(0.0, 0.0, -1.0)));
    s.lights[1].DiffuseColor = Vector3(0.1, 0.3, 0.2);
    s.lights[2].DiffuseColor = Vector3(0.0, 0.0, 1.0);
    // The third light is enabled but has index 2, which the loop must not reach. Its blue would
    // give it away.
    s.global.NumLights = 2;
    scenes.push_back(s);

    s = BaseScene("non-uniformly scaled and turned model-view");
    s.modelview = Translation(0.2, -0.1, -4.0);
    s.modelview.PostRotate(0.5, Vector3(1.0, 1.0, 0.0));
    // Under unequal scale factors a normal carried by the model-view matrix itself no longer
    // stands at right angles to the surface; it takes the inverse transpose.
    s.modelview.PostScale(1.5, 0.6, 2.5);
    s.global.UseHalfwayVector = true;
    scenes.push_back(s);

    s = BaseScene("back face lit from behind");
    s.backFace = true;
    s.lights[0].Position = Vector3(0.5, 0.8, -7.0);
    scenes.push_back(s);

    s = BaseScene("no highlight on the unlit side");
    s.slopeX = 2.0;  // normals from (-2, 0, 1) to (2, 0, 1): part of the quad faces away
    s.lights[0].Position = Vector3(3.0, 0.0, -3.6);
    s.global.UseHalfwayVector = true;
    // Where a surface faces away from the light, the halfway vector can still lie on its front
    // side. The low exponent makes such a false highlight bright enough to be noticed.
    s.material.SpecularExponent = 2.0f;
    scenes.push_back(s);

    s = BaseScene("shininess 0: the whole specular colour wherever lit");
    // Any positive base to the power 0 is 1, so the highlight no longer depends on the angle. GLSL
    // leaves pow(0, 0) undefined, which makes this a case of its own.
    s.material.SpecularExponent = 0.0f;
    s.material.SpecularColor = Vector3(0.3, 0.2, 0.1);
    scenes.push_back(s);

    s = BaseScene("mesh without normals, lit as facing the viewer");
    s.withoutNormals = true;
    scenes.push_back(s);

    s = BaseScene("material flag shows the normal");
    s.material.ShaderFlag = true;
    s.modelview.PostScale(1.0, 1.0, 0.5);  // the normals must still come out of unit length
    scenes.push_back(s);

    return scenes;
}
}  // namespace

TEST_F(LumoraShading, BothProgramsBuildWithoutWarningsAndRegisterWithTheStd140Layout) {
    const DemoPrograms& demo = RegisteredDemoPrograms();
    EXPECT_EQ(demo.managerMessages, "");
    std::string logs = demo.driverLogs;
    // Drivers differ in how they capitalise the word, so the search runs on a lower-case copy and
    // the failure message prints the log as it was. The unsigned char parameter is needed because
    // std::tolower is undefined for negative values.
    std::transform(logs.begin(), logs.end(), logs.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(logs.find("warning"), std::string::npos) << demo.driverLogs;

    EXPECT_TRUE(demo.texturedRegistered);
    EXPECT_TRUE(demo.proceduralRegistered);
    EXPECT_EQ(demo.registrationMessages, "");
    std140::ExpectLearnt(phGetUniformBufferState());
    // The procedural program's blocks have the same layout, and both are bound.
    for (GLuint program : {Textured(), Procedural()}) {
        for (const char* block : {"phGlobal", "phLightArray"}) {
            const GLuint index = glGetUniformBlockIndex(program, block);
            GLint size = 0, binding = -1;
            glGetActiveUniformBlockiv(program, index, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            glGetActiveUniformBlockiv(program, index, GL_UNIFORM_BLOCK_BINDING, &binding);
            const bool global = std::string(block) == "phGlobal";
            // Sizes come from the driver for each program. Both programs read the same buffer, so
            // equal sizes are needed for the ranges bound at registration to fit both.
            EXPECT_EQ(size, global ? std140::kGlobalBlockSize : std140::kLightArraySize) << block;
            EXPECT_EQ(binding, global ? 0 : 1) << block;
        }
    }
}

TEST_F(LumoraShading, BothProgramsDrawTheLightingEquationWithTexturingOff) {
    for (const Scene& scene : EquationScenes()) {
        for (GLuint program : {Textured(), Procedural()}) {
            SCOPED_TRACE(std::string(scene.name) +
                         (program == Textured() ? ", textured program" : ", procedural program"));
            const std::vector<std::uint8_t> pixels = RenderQuad(program, scene, false);
            const bool showNormals = scene.material.ShaderFlag;
            const Comparison c = CompareWithReference(
                scene, pixels, [&](const ReferenceShade& shade, const Vector3& n) {
                    return LitColour(shade, n, showNormals);
                });
            EXPECT_EQ(c.mismatched, 0) << c.firstMismatch;
            // A comparison that skipped all pixels would also report no mismatch, so at least a
            // third of the quad must really have been compared.
            EXPECT_GT(c.compared, kQuadPixels * kQuadPixels / 3);
            // Without pixels on both sides of the edge, the spotlight scene would not test the
            // cutoff.
            if (scene.lights[0].IsSpotLight) {
                EXPECT_GT(c.insideCone, 100);
                EXPECT_GT(c.outsideCone, 100);
            }
        }
    }
}

TEST_F(LumoraShading, TextureMultipliesTheClampedLitColourButNotTheSpecularPart) {
    Scene moderate = BaseScene("textured, with a strong highlight");
    // White light on a bright specular material gives a strong, untinted highlight, on which a
    // wrong multiplication by the texture colour is easy to see.
    moderate.lights[0].SpecularColor = Vector3(1.0, 1.0, 1.0);
    moderate.material.SpecularColor = Vector3(0.8, 0.8, 0.8);
    // Several bright lights add up past 1, as the demo's four lights do on its objects: the
    // texture must meet the lit colour clamped to 1, or it washes out.
    Scene bright = moderate;
    bright.name = "textured, lit colour above 1";
    bright.material.EmissiveColor = Vector3(0.6, 0.3, 0.1);
    bright.lights[0].DiffuseColor = Vector3(1.0, 1.0, 0.8);
    bright.lights.push_back(PointLight(Vector3(-1.5, -1.0, -2.0)));
    bright.lights[1].DiffuseColor = Vector3(1.0, 0.9, 0.9);
    // Brings the added light into the loop; the count also marks this scene for the brightness
    // check below.
    bright.global.NumLights = 2;

    const GLuint texture = SolidTexture(128, 204, 64);
    // The same bytes divided by 255, which is how an 8-bit texture channel reaches a shader, so
    // the reference multiplies by the same colour.
    const Vector3 texColour(128 / 255.0, 204 / 255.0, 64 / 255.0);
    for (const Scene& scene : {moderate, bright}) {
        SCOPED_TRACE(scene.name);
        const std::vector<std::uint8_t> pixels = RenderQuad(Textured(), scene, true);
        // Filled by the callback while the comparison runs, so they can be checked only after it.
        double strongestHighlight = 0.0, brightestLit = 0.0;
        const Comparison c =
            CompareWithReference(scene, pixels, [&](const ReferenceShade& shade, const Vector3&) {
                strongestHighlight = std::max(strongestHighlight, shade.specular.y);
                brightestLit = std::max(brightestLit, shade.lit.x);
                return TexturedColour(shade, texColour);
            });
        EXPECT_GT(strongestHighlight, 0.3);  // a tinted highlight would be far off
        EXPECT_EQ(c.mismatched, 0) << c.firstMismatch;
        EXPECT_GT(c.compared, kQuadPixels * kQuadPixels / 2);
        if (scene.global.NumLights == 2) {
            // At 1.5 an unclamped red would come out 0.5 * 128 = 64 steps brighter than a clamped
            // one, which no rounding could hide.
            EXPECT_GT(brightestLit, 1.5);  // the red of the lit colour is well above 1
        }
    }
    glDeleteTextures(1, &texture);
}

TEST_F(LumoraShading, ProceduralFloorMeetsTheClampedLitColour) {
    // Red of the lit colour above 1 everywhere and no highlights: clamped, the red of every
    // pixel is the marble's red times the ripple's tint, which lies in [1, 1.04] for red.
    Scene scene = BaseScene("procedural, lit red above 1");
    scene.global.EnableSpecular = false;
    // The emissive red alone exceeds 1, so the clamp applies even to pixels that the light does
    // not reach.
    scene.material.EmissiveColor = Vector3(1.2, 0.1, 0.1);
    const GLuint texture = SolidTexture(150, 150, 150);
    const std::vector<std::uint8_t> pixels = RenderQuad(Procedural(), scene, true, 0.3f);
    int outside = 0;
    // Four pixels along each edge are left out, so the quad's border does not count.
    for (int j = 4; j < kQuadPixels - 4; ++j) {
        for (int i = 4; i < kQuadPixels - 4; ++i) {
            // Four bytes per pixel, stored row by row, with red first.
            const int red = pixels[static_cast<size_t>(4 * (j * kQuadPixels + i))];
            // The tint takes 150 to at most 150 * 1.04 = 156. Without the clamp the red would be
            // at least 1.2 * 150 = 180.
            outside += red < 150 - kTolerance || red > 156 + kTolerance;
        }
    }
    EXPECT_EQ(outside, 0);
    glDeleteTextures(1, &texture);
}

TEST_F(LumoraShading, MeshWithoutNormalsShowsItsEmissiveColour) {
    // As the light markers are drawn: positions only, a zero current normal, a material of
    // emissive colour and zero shininess, an enabled light right in front.
    Scene scene = BaseScene("marker");
    scene.withoutNormals = true;
    // A fresh material drops the colours that BaseScene gave, so that the emissive colour set next
    // is the one expected on screen.
    scene.material = PhongMaterial();
    scene.material.EmissiveColor = Vector3(0.7, 0.7, 0.2);
    for (GLuint program : {Procedural(), Textured()}) {
        SCOPED_TRACE(program == Textured() ? "textured program" : "procedural program");
        const std::vector<std::uint8_t> pixels = RenderQuad(program, scene, false);
        int wrong = 0;
        for (int j = 4; j < kQuadPixels - 4; ++j) {
            for (int i = 4; i < kQuadPixels - 4; ++i) {
                const std::uint8_t* px = &pixels[static_cast<size_t>(4 * (j * kQuadPixels + i))];
                // 0.7 * 255 is 178.5, which may round either way, and 0.2 * 255 is 51; one step of
                // tolerance covers both.
                wrong += std::abs(px[0] - 179) > 1 || std::abs(px[1] - 179) > 1 ||
                         std::abs(px[2] - 51) > 1;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(LumoraShading, ProceduralRipplesMoveWithTheClockAndMatchAcrossItsWrap) {
    Scene scene = BaseScene("floor");
    // A flat quad keeps the shape of the surface out of the picture.
    scene.slopeX = scene.slopeY = 0.0;
    const GLuint texture = SolidTexture(200, 190, 180);
    const std::vector<std::uint8_t> atStart = RenderQuad(Procedural(), scene, true, 0.0f);
    // The clock value just below 1 must look like 0, or the floor would jump visibly when the
    // clock starts over.
    const std::vector<std::uint8_t> justBeforeWrap =
        RenderQuad(Procedural(), scene, true, 0.99999f);
    const std::vector<std::uint8_t> aQuarterOn = RenderQuad(Procedural(), scene, true, 0.25f);
    EXPECT_LE(LargestChannelDifference(atStart, justBeforeWrap), 1);
    // A floor that never moved would pass the check for a seam, so a quarter of the cycle must
    // change some channel by at least 8 steps.
    EXPECT_GE(LargestChannelDifference(atStart, aQuarterOn), 8);
    glDeleteTextures(1, &texture);
}
