// The CPU's lighting equation against values worked out by hand, one behaviour per row, and
// against the tests' own independent reference (PhongReference.h) over a sweep of points.
#include "lighting/PhongEvaluation.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PhongReference.h"

namespace {

// The numbers of every row: the point p = (3, 0, -4) faces +z; light 0 sits at (6, 0, 0), so
// that the vector to it is (3, 0, 4): distance 5, l = (0.6, 0, 0.8), n.l = 0.8. The view vector
// is (0, 0, 1) from afar and (-0.6, 0, 0.8) with the local viewer. So R = (-0.6, 0, 0.8) gives
// R.V = 0.8 from afar and 1 near; H = (0.6, 0, 1.8) / sqrt(3.6) gives N.H^2 = 0.9 from afar.
struct Scene {
    PhongGlobal global;
    std::vector<PhongLight> lights;
    PhongMaterial material;
    Vector3 p{3.0, 0.0, -4.0};
    Vector3 n{0.0, 0.0, 1.0};
    Vector3 texture{1.0, 1.0, 1.0};

    Scene() {
        global.GlobalAmbientColor = {0.2, 0.2, 0.2};
        // Adding a record to lights is not enough: a test that wants a second light evaluated must
        // raise this count too.
        global.NumLights = 1;
        material.EmissiveColor = {0.1, 0.2, 0.3};
        material.AmbientColor = {0.5, 0.5, 0.5};
        material.DiffuseColor = {0.8, 0.6, 0.4};
        material.SpecularColor = {1.0, 0.5, 0.25};
        // With exponent 2 the reflection vector's cosine from afar gives 0.8^2 = 0.64, which
        // scales the specular colour to (0.64, 0.32, 0.16).
        material.SpecularExponent = 2.0f;
        PhongLight light;
        light.IsEnabled = true;
        light.Position = {6.0, 0.0, 0.0};
        light.AmbientColor = {0.2, 0.4, 0.6};
        light.DiffuseColor = {1.0, 1.0, 1.0};
        light.SpecularColor = {1.0, 1.0, 1.0};
        lights.push_back(light);
    }
    // Only the terms named stay on.
    void Only(bool emissive, bool ambient, bool diffuse, bool specular) {
        global.EnableEmissive = emissive;
        global.EnableAmbient = ambient;
        global.EnableDiffuse = diffuse;
        global.EnableSpecular = specular;
    }
    // The reference points into the vector, so a push_back can leave a kept one dangling. Call
    // this again after adding a light.
    PhongLight& Light() { return lights[0]; }
};

// One row of the table: prepare changes a fresh Scene, and the other members are what evaluating
// it must give. Vectors are compared within kHandTolerance.
struct Case {
    const char* name;
    std::function<void(Scene&)> prepare;
    Vector3 lit;       // litSum
    Vector3 specular;  // specularSum
    double factor;     // light 0's attenuation times spot factor
};

// Diffuse rows start from n.l times the material colour: 0.8 * (0.8, 0.6, 0.4) = (0.64, 0.48,
// 0.32). Attenuation and spot factor then scale that result.
const Case cases[] = {
    {"emissive alone",
     [](Scene& s) { s.Only(true, false, false, false); },
     {0.1, 0.2, 0.3},
     {0, 0, 0},
     1.0},
    // G*a = 0.1, A_0*a = (0.1, 0.2, 0.3).
    {"ambient alone",
     [](Scene& s) { s.Only(false, true, false, false); },
     {0.2, 0.3, 0.4},
     {0, 0, 0},
     1.0},
    {"diffuse alone",
     [](Scene& s) { s.Only(false, false, true, false); },
     {0.64, 0.48, 0.32},
     {0, 0, 0},
     1.0},
    {"specular, reflection vector, distant viewer",
     [](Scene& s) { s.Only(false, false, false, true); },
     {0, 0, 0},
     {0.64, 0.32, 0.16},
     1.0},
    {"specular, reflection vector, local viewer",
     [](Scene& s) {
         s.Only(false, false, false, true);
         // Now R equals V, the cosine is 1, and the specular colour arrives whole whatever the
         // exponent.
         s.global.LocalViewer = true;
     },
     {0, 0, 0},
     {1.0, 0.5, 0.25},
     1.0},
    {"specular, halfway vector, distant viewer",
     [](Scene& s) {
         s.Only(false, false, false, true);
         // The 0.9 is N.H already raised to the exponent 2, so it multiplies the specular colour
         // directly.
         s.global.UseHalfwayVector = true;
     },
     {0, 0, 0},
     {0.9, 0.45, 0.225},
     1.0},
    // l + v = (0, 0, 1.6): H = N.
    {"specular, halfway vector, local viewer",
     [](Scene& s) {
         s.Only(false, false, false, true);
         s.global.UseHalfwayVector = true;
         s.global.LocalViewer = true;
         s.material.SpecularExponent = 7.0f;
     },
     {0, 0, 0},
     {1.0, 0.5, 0.25},
     1.0},
    {"shininess 0 gives the whole specular colour",
     [](Scene& s) {
         s.Only(false, false, false, true);
         // Any positive cosine to the power 0 is 1, so the 0.8 from afar no longer dims the
         // highlight.
         s.material.SpecularExponent = 0.0f;
     },
     {0, 0, 0},
     {1.0, 0.5, 0.25},
     1.0},
    // 1 + 0.2*5 + 0.04*25 = 3.
    {"attenuation",
     [](Scene& s) {
         s.Only(false, false, true, false);
         s.Light().IsAttenuated = true;
         s.Light().LinearAttenuation = 0.2f;
         s.Light().QuadraticAttenuation = 0.04f;
     },
     {0.64 / 3, 0.48 / 3, 0.32 / 3},
     {0, 0, 0},
     1.0 / 3},
    {"a negative attenuation coefficient counts as 0",
     [](Scene& s) {
         s.Only(false, false, true, false);
         s.Light().IsAttenuated = true;
         // Taken as 0, the divisor is 0 + 1 + 1 = 2 and the factor 0.5. Used as it stands, -1
         // would give a divisor of 1 and no dimming at all.
         s.Light().ConstantAttenuation = -1.0f;
         s.Light().LinearAttenuation = 0.2f;
         s.Light().QuadraticAttenuation = 0.04f;
     },
     {0.32, 0.24, 0.16},
     {0, 0, 0},
     0.5},
    {"a zero divisor leaves the light unattenuated",
     [](Scene& s) {
         s.Only(false, false, true, false);
         s.Light().IsAttenuated = true;
         // The linear and quadratic coefficients are 0 by default, so the divisor is exactly 0.
         // The expected factor is 1, not an infinity.
         s.Light().ConstantAttenuation = 0.0f;
     },
     {0.64, 0.48, 0.32},
     {0, 0, 0},
     1.0},
    {"a directional light is not attenuated",
     [](Scene& s) {
         s.Only(false, false, true, false);
         s.Light().IsDirectional = true;
         // For a directional light Position is the direction towards it. (3, 0, 4) has length 5
         // and normalises to the usual (0.6, 0, 0.8), so the diffuse value is unchanged.
         s.Light().Position = {3.0, 0.0, 4.0};
         s.Light().IsAttenuated = true;
         s.Light().LinearAttenuation = 0.2f;
     },
     {0.64, 0.48, 0.32},
     {0, 0, 0},
     1.0},
    // Spot axis -z: cos = (-l).(0, 0, -1) = 0.8, 0.8^2 = 0.64.
    {"inside the spotlight's cone",
     [](Scene& s) {
         s.Only(false, false, true, false);
         s.Light().IsSpotLight = true;
         // The cutoff is a cosine, so a smaller value means a wider cone: 0.8 is above 0.75 and
         // the point is lit. The diffuse red is then 0.64 * 0.64 = 0.4096.
         s.Light().SpotCosCutoff = 0.75f;
         s.Light().SpotExponent = 2.0f;
     },
     {0.4096, 0.3072, 0.2048},
     {0, 0, 0},
     0.64},
    {"just inside the spotlight's edge",
     [](Scene& s) {
         s.Only(false, false, true, false);
         s.Light().IsSpotLight = true;
         // The spot exponent is left at 0, so the factor is 1 right up to the edge and the next
         // row sees it fall straight to 0.
         s.Light().SpotCosCutoff = 0.7999f;
     },
     {0.64, 0.48, 0.32},
     {0, 0, 0},
     1.0},
    {"just outside the spotlight's edge",
     [](Scene& s) {
         // All terms are on to show that the cone removes the light's ambient term as well. What
         // remains is emissive plus global ambient: 0.1 + 0.1 = 0.2 in red.
         s.Only(true, true, true, true);
         s.Light().IsSpotLight = true;
         s.Light().SpotCosCutoff = 0.8001f;
     },
     {0.2, 0.3, 0.4},
     {0, 0, 0},
     0.0},
    // With shininess 0 a highlight would be the whole specular colour: none on the dark side.
    {"a light behind the surface adds only its ambient term",
     [](Scene& s) {
         // The vector to the light becomes (3, 0, -4), so n.l is -0.8. The lit red is 0.1 emissive
         // + 0.1 global ambient + 0.1 light ambient = 0.3.
         s.Light().Position = {6.0, 0.0, -8.0};
         s.material.SpecularExponent = 0.0f;
     },
     {0.3, 0.5, 0.7},
     {0, 0, 0},
     1.0},
    {"a light at the point lights it head on",
     [](Scene& s) {
         s.Only(false, false, true, false);
         // The vector to the light is zero and has no direction, yet full diffuse is expected, as
         // if l were the normal. The tilted normal matters: a fixed l of (0, 0, 1) would give 0.8
         // instead of 1.
         s.Light().Position = s.p;
         s.n = {0.6, 0.0, 0.8};
     },
     {0.8, 0.6, 0.4},
     {0, 0, 0},
     1.0},
    {"a disabled light and a light beyond NumLights add nothing",
     [](Scene& s) {
         // Copied before the original is switched off, so light 1 stays enabled and only NumLights
         // = 1 excludes it. push_back accepts an element of the same vector.
         s.lights.push_back(s.Light());
         s.Light().IsEnabled = false;
     },
     {0.2, 0.3, 0.4},
     {0, 0, 0},
     1.0},
};

// The records hold some numbers as floats (0.2f is not 0.2): hand values agree to 1e-6.
const double kHandTolerance = 1e-6;

void ExpectNear(const Vector3& expected, const Vector3& actual, const char* what,
                double tolerance = kHandTolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// Passes the number of records held, which is separate from global.NumLights, the number of lights
// in use.
PhongEvaluation Evaluate(const Scene& s) {
    return EvaluatePhong(s.global, s.lights.data(), static_cast<int>(s.lights.size()), s.material,
                         s.p, s.n, s.texture);
}

}  // namespace

TEST(PhongEvaluation, EachTermAndFactorHasItsHandWorkedValue) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.prepare(s);
        const PhongEvaluation e = Evaluate(s);
        ExpectNear(c.lit, e.litSum, "lit sum");
        ExpectNear(c.specular, e.specularSum, "specular sum");
        // The row with the disabled light carries a placeholder factor, which is not compared.
        if (e.lights[0].enabled) {
            EXPECT_NEAR(c.factor, e.lights[0].factor, kHandTolerance);
        }
    }
}

TEST(PhongEvaluation, ReportsTheIntermediatesOfOneLight) {
    Scene s;
    s.global.LocalViewer = true;
    s.Light().IsAttenuated = true;
    s.Light().LinearAttenuation = 0.2f;
    s.Light().IsSpotLight = true;
    s.Light().SpotCosCutoff = 0.75f;
    s.Light().SpotExponent = 2.0f;
    const PhongEvaluation e = Evaluate(s);
    // Refers into e, so it is valid only while e lives.
    const PhongEvaluation::Light& light = e.lights[0];
    ExpectNear({-0.6, 0.0, 0.8}, e.v, "v");
    ExpectNear({0.6, 0.0, 0.8}, light.l, "l");
    EXPECT_NEAR(5.0, light.distance, kHandTolerance);
    EXPECT_NEAR(0.5, light.attenuation, kHandTolerance);  // 1 + 0.2 * 5
    EXPECT_NEAR(0.8, light.spotCosine, kHandTolerance);
    EXPECT_TRUE(light.insideCone);
    EXPECT_NEAR(0.64, light.spotFactor, kHandTolerance);
    // Attenuation times spot factor, 0.5 * 0.64. It scales all three of the light's terms below,
    // for example ambient red 0.2 * 0.5 * 0.32 = 0.032.
    EXPECT_NEAR(0.32, light.factor, kHandTolerance);
    EXPECT_NEAR(0.8, light.nDotL, kHandTolerance);
    EXPECT_NEAR(1.0, light.specularCosine, kHandTolerance);  // R = V
    ExpectNear({0.032, 0.064, 0.096}, light.ambient, "ambient");
    ExpectNear({0.2048, 0.1536, 0.1024}, light.diffuse, "diffuse");
    ExpectNear({0.32, 0.16, 0.08}, light.specular, "specular");
    // NumLights is 1, so the result still has an entry for light 1, marked as not considered.
    EXPECT_FALSE(e.lights[1].considered);
}

// Two full lights: the lit sum passes 1, is clamped before the texture tints it, and the
// highlights are added after, untinted; the framebuffer then clamps the total.
TEST(PhongEvaluation, ClampsTheLitSumBeforeTheTextureAndTheTotalAfter) {
    Scene s;
    s.Only(false, false, true, true);
    s.lights.push_back(s.Light());
    s.global.NumLights = 2;
    s.texture = {0.5, 0.5, 0.5};
    const PhongEvaluation e = Evaluate(s);
    ExpectNear({1.28, 0.96, 0.64}, e.litSum, "lit sum");
    ExpectNear({1.0, 0.96, 0.64}, e.litClamped, "lit clamped");
    ExpectNear({1.28, 0.64, 0.32}, e.specularSum, "specular sum");
    // Red is 1.0 * 0.5 + 1.28 = 1.78. Without the earlier clamp it would be 1.28 * 0.5 + 1.28 =
    // 1.92, so this value shows where the clamp happens.
    ExpectNear({1.78, 1.12, 0.64}, e.colour, "colour");
    ExpectNear({1.0, 1.0, 0.64}, e.shown, "shown");
}

// The tests' reference was written apart from this evaluation; they must agree everywhere
// both define, for every switch, over normals and points around the lights.
TEST(PhongEvaluation, AgreesWithTheIndependentReference) {
    // Six switches, one bit each, give 2^6 = 64 combinations.
    for (int switches = 0; switches < 64; ++switches) {
        Scene s;
        s.global.EnableEmissive = (switches & 1) != 0;
        s.global.EnableAmbient = (switches & 2) != 0;
        s.global.EnableDiffuse = (switches & 4) != 0;
        s.global.EnableSpecular = (switches & 8) != 0;
        s.global.LocalViewer = (switches & 16) != 0;
        s.global.UseHalfwayVector = (switches & 32) != 0;
        // The copy is taken before the changes below, so light 0 stays a plain light while light 1
        // gets a position, attenuation and a cone of its own.
        s.lights.push_back(s.Light());
        s.lights[1].Position = {-2.0, 3.0, 1.0};
        s.lights[1].IsAttenuated = true;
        s.lights[1].QuadraticAttenuation = 0.1f;
        s.lights[1].IsSpotLight = true;
        // This axis is not of unit length, so the two evaluations must also agree on how they
        // treat its length.
        s.lights[1].SpotDirection = {0.3, -1.0, -0.4};
        s.lights[1].SpotCosCutoff = 0.3f;
        s.lights[1].SpotExponent = 3.0f;
        s.global.NumLights = 2;
        for (int i = 0; i < 7; ++i) {
            // The points run from (-3, 1, -4) to (3, -2, -5.8), while the normal swings in x from
            // -0.9 to 0.9 before it is normalised.
            s.p = {-3.0 + i, 1.0 - 0.5 * i, -4.0 - 0.3 * i};
            s.n = {0.3 * (i - 3), 0.5, 0.8};
            s.n.Normalize();
            const PhongEvaluation e = Evaluate(s);
            // The reference gets no texture, so only the sums formed before tinting are compared.
            const ReferenceShade r = ShadePhong(s.global, s.lights, s.material, s.p, s.n);
            SCOPED_TRACE(testing::Message() << "switches " << switches << ", point " << i);
            // Both sides read the same float records, so the rounding that loosens the hand-worked
            // rows cancels out and a far tighter tolerance holds.
            ExpectNear(r.lit, e.litSum, "lit sum", 1e-12);
            ExpectNear(r.specular, e.specularSum, "specular sum", 1e-12);
        }
    }
}
