// The lighting equation at one point on the CPU, following calcPhongLighting line by line.
#include "lighting/PhongEvaluation.h"

#include <algorithm>
#include <cmath>

#include "math/VectorArithmetic.h"

namespace {

// The GLSL's safeNormalize: v normalised, or the fallback when v is (nearly) zero.
Vector3 SafeNormalize(const Vector3& v, const Vector3& fallback) {
    const double lengthSquared = Dot(v, v);
    return lengthSquared < 1.0e-20 ? fallback : Scale(1.0 / std::sqrt(lengthSquared), v);
}

// The GLSL's guardedPow: x^0 is 1, a base at or below 0 gives 0.
double GuardedPow(double base, double exponent) {
    // The exponent is tested first, so an exponent of 0 gives 1 even where the base is 0 or
    // negative; a spotlight with exponent 0 is evenly bright across its cone.
    if (exponent == 0.0) {
        return 1.0;
    }
    return base <= 0.0 ? 0.0 : std::pow(base, exponent);
}

// One light's terms; `light` is enabled.
void EvaluateLight(const PhongGlobal& global, const PhongLight& light,
                   const PhongMaterial& material, const Vector3& p, const Vector3& n,
                   const Vector3& v, PhongEvaluation::Light& out) {
    const Vector3 toLight = light.IsDirectional ? light.Position : Sub(light.Position, p);
    out.l = SafeNormalize(toLight, n);  // a light at the point lights it head on
    out.attenuated = light.IsAttenuated && !light.IsDirectional;
    if (!light.IsDirectional) {
        out.distance = std::sqrt(Dot(toLight, toLight));
    }
    if (out.attenuated) {
        // Negative coefficients count as 0, and a divisor of 0 leaves the light at full strength.
        // With coefficients 1, 0.5 and 0.25 at distance 2 the divisor is 1 + 1 + 1 = 3, so the
        // attenuation is 1/3.
        const double divisor =
            std::max<double>(light.ConstantAttenuation, 0.0) +
            std::max<double>(light.LinearAttenuation, 0.0) * out.distance +
            std::max<double>(light.QuadraticAttenuation, 0.0) * out.distance * out.distance;
        out.attenuation = divisor > 0.0 ? 1.0 / divisor : 1.0;
    }
    out.spotLight = light.IsSpotLight;
    if (light.IsSpotLight) {
        // out.l points from the surface to the light, hence the minus sign: l = (0, 0, 1) with
        // spot direction (0, 0, -1) gives cosine 1, the middle of the cone.
        out.spotCosine = -Dot(out.l, SafeNormalize(light.SpotDirection, Vector3(0.0, 0.0, -1.0)));
        out.insideCone = !(out.spotCosine < light.SpotCosCutoff);
        out.spotFactor = out.insideCone ? GuardedPow(out.spotCosine, light.SpotExponent) : 0.0;
    }
    // Both operands default to 1, so an unattenuated light without a cone keeps factor 1. The
    // factor scales the ambient term too, which therefore vanishes outside the cone.
    out.factor = out.attenuation * out.spotFactor;
    out.nDotL = Dot(n, out.l);
    if (global.EnableAmbient) {
        out.ambient = Scale(out.factor, Times(light.AmbientColor, material.AmbientColor));
    }
    if (global.EnableDiffuse) {
        out.diffuse = Scale(out.factor * std::max(out.nDotL, 0.0),
                            Times(light.DiffuseColor, material.DiffuseColor));
    }
    // The test on nDotL is needed besides the clamped cosine: with exponent 0 GuardedPow returns
    // 1, which would put a highlight on the unlit side.
    if (global.EnableSpecular && out.nDotL > 0.0) {
        if (global.UseHalfwayVector) {
            // l + v vanishes only for a light straight behind the surface as seen.
            out.specularCosine = Dot(n, SafeNormalize(Add(out.l, v), Vector3()));
        } else {
            // With n and l of unit length r is too, so its dot product with v is a cosine. For n =
            // (0, 0, 1) and l = (0.6, 0, 0.8), r is (-0.6, 0, 0.8).
            const Vector3 r = Sub(Scale(2.0 * out.nDotL, n), out.l);  // reflect(-l, n)
            out.specularCosine = Dot(r, v);
        }
        out.highlight = GuardedPow(std::max(out.specularCosine, 0.0), material.SpecularExponent);
        out.specular =
            Scale(out.factor * out.highlight, Times(light.SpecularColor, material.SpecularColor));
    }
}

}  // namespace

PhongEvaluation EvaluatePhong(const PhongGlobal& global, const PhongLight* lights, int numLights,
                              const PhongMaterial& material, const Vector3& p, const Vector3& n,
                              const Vector3& texture) {
    PhongEvaluation e;
    e.v = global.LocalViewer ? SafeNormalize(Scale(-1.0, p), Vector3(0.0, 0.0, 1.0))
                             : Vector3(0.0, 0.0, 1.0);
    e.halfwayVector = global.UseHalfwayVector;
    if (global.EnableEmissive) {
        e.emissive = material.EmissiveColor;
    }
    if (global.EnableAmbient) {
        e.globalAmbient = Times(global.GlobalAmbientColor, material.AmbientColor);
    }
    e.litSum = Add(e.emissive, e.globalAmbient);
    // The smallest of three bounds keeps the loop inside both the caller's array and e.lights:
    // NumLights 8 with two elements passed gives 2. A zero or negative count skips the loop.
    const int considered = std::min({global.NumLights, numLights, phMaxNumLights});
    for (int k = 0; k < considered; ++k) {
        PhongEvaluation::Light& out = e.lights[k];
        out.considered = true;
        out.enabled = lights[k].IsEnabled;
        if (!out.enabled) {
            continue;
        }
        EvaluateLight(global, lights[k], material, p, n, e.v, out);
        e.litSum = Add(e.litSum, Add(out.ambient, out.diffuse));
        e.specularSum = Add(e.specularSum, out.specular);
    }
    e.litClamped = ClampColour(e.litSum);
    e.texture = texture;
    e.colour = TexturedColour(e.litSum, e.specularSum, texture);
    e.shown = ClampColour(e.colour);
    return e;
}

Vector3 TexturedColour(const Vector3& lit, const Vector3& specular, const Vector3& texture) {
    // Clamping before the product matters: lit 1.5, texture 0.5 and specular 0.2 give 0.7 here,
    // against 0.95 if lit stayed unclamped.
    return Add(Times(ClampColour(lit), texture), specular);
}

Vector3 ClampColour(const Vector3& c) {
    return {std::clamp(c.x, 0.0, 1.0), std::clamp(c.y, 0.0, 1.0), std::clamp(c.z, 0.0, 1.0)};
}
