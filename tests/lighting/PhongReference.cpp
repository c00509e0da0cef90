// The CPU evaluation of the lighting equation.
#include "PhongReference.h"

#include <algorithm>
#include <cmath>

namespace {

// Sums Phong lighting for one surface point in two running totals, because a texture multiplies
// the first but not the second. ShadePhong adds emissive and global ambient light once, then
// visits the enabled lights and scales each one's terms by a factor built from attenuation and the
// spot cone. It also flags points too close to a jump in the equation to compare. TexturedColour
// combines the finished totals with a texture colour.
Vector3 Add(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vector3 Sub(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector3 Scale(double s, const Vector3& a) {
    return {s * a.x, s * a.y, s * a.z};
}
Vector3 Times(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
double Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector3 Unit(const Vector3& a) {
    return Scale(1.0 / std::sqrt(Dot(a, a)), a);
}

// x^e with 0^0 = 1 (a shininess of 0 makes the highlight the full specular colour).
double Power(double x, double e) {
    // For a non-zero e, a base at or below 0 gives 0, so std::pow never sees a negative base with
    // a fractional exponent, which would give NaN.
    return e == 0.0 ? 1.0 : (x <= 0.0 ? 0.0 : std::pow(x, e));
}

}  // namespace

ReferenceShade ShadePhong(const PhongGlobal& global, const std::vector<PhongLight>& lights,
                          const PhongMaterial& material, const Vector3& p, const Vector3& n) {
    ReferenceShade shade;
    if (global.EnableEmissive) {
        shade.lit = Add(shade.lit, material.EmissiveColor);
    }
    if (global.EnableAmbient) {
        shade.lit = Add(shade.lit, Times(global.GlobalAmbientColor, material.AmbientColor));
    }
    const Vector3 v = global.LocalViewer ? Unit(Scale(-1.0, p)) : Vector3(0.0, 0.0, 1.0);
    const int considered = std::min<int>(global.NumLights, static_cast<int>(lights.size()));
    for (int k = 0; k < considered; ++k) {
        const PhongLight& light = lights[static_cast<size_t>(k)];
        if (!light.IsEnabled) {
            continue;
        }
        const Vector3 toLight = light.IsDirectional ? light.Position : Sub(light.Position, p);
        const Vector3 l = Unit(toLight);
        double factor = 1.0;
        if (light.IsAttenuated && !light.IsDirectional) {
            const double d = std::sqrt(Dot(toLight, toLight));
            const double divisor = std::max<double>(light.ConstantAttenuation, 0.0) +
                                   std::max<double>(light.LinearAttenuation, 0.0) * d +
                                   std::max<double>(light.QuadraticAttenuation, 0.0) * d * d;
            // Coefficients 1, 0 and 0.25 at distance 2 give a divisor of 1 + 0 + 1 = 2 and so a
            // factor of 0.5.
            factor = divisor > 0.0 ? 1.0 / divisor : 1.0;
        }
        if (light.IsSpotLight) {
            // l points from the surface to the light, so the minus sign makes cs equal 1 on the
            // cone's axis. It falls as the point moves off the axis.
            const double cs = -Dot(l, Unit(light.SpotDirection));
            if (std::fabs(cs - light.SpotCosCutoff) < 0.003) {
                shade.nearStep = true;
            }
            if (cs < light.SpotCosCutoff) {
                factor = 0.0;
            } else {
                shade.insideSomeSpotCone = true;
                factor *= Power(cs, light.SpotExponent);
            }
        }
        const double nl = Dot(n, l);
        // Ambient light ignores nl but still takes the factor, so a point outside the spot cone
        // loses this light's ambient term too.
        if (global.EnableAmbient) {
            shade.lit =
                Add(shade.lit, Scale(factor, Times(light.AmbientColor, material.AmbientColor)));
        }
        if (global.EnableDiffuse) {
            shade.lit = Add(shade.lit, Scale(factor * std::max(nl, 0.0),
                                             Times(light.DiffuseColor, material.DiffuseColor)));
        }
        if (global.EnableSpecular) {
            // Only the highlight jumps at nl = 0. The diffuse term reaches 0 there smoothly, so it
            // needs no flag.
            if (std::fabs(nl) < 0.01) {
                shade.nearStep = true;
            }
            if (nl > 0.0) {
                double cosine;
                if (global.UseHalfwayVector) {
                    cosine = Dot(n, Unit(Add(l, v)));
                } else {
                    // With n = (0, 0, 1) and l = (0.6, 0, 0.8), nl is 0.8 and r is (-0.6, 0, 0.8).
                    const Vector3 r = Sub(Scale(2.0 * nl, n), l);  // the mirror image of l
                    cosine = Dot(r, v);
                }
                const double highlight = Power(std::max(cosine, 0.0), material.SpecularExponent);
                shade.specular = Add(
                    shade.specular,
                    Scale(factor * highlight, Times(light.SpecularColor, material.SpecularColor)));
            }
        }
    }
    return shade;
}

Vector3 TexturedColour(const ReferenceShade& shade, const Vector3& texColour) {
    // Clamping comes before the texture: lit 1.4 with texture 0.5 gives 0.5, not 0.7. The returned
    // sum itself may still exceed 1.
    const Vector3 lit(std::clamp(shade.lit.x, 0.0, 1.0), std::clamp(shade.lit.y, 0.0, 1.0),
                      std::clamp(shade.lit.z, 0.0, 1.0));
    return Add(Times(texColour, lit), shade.specular);
}
