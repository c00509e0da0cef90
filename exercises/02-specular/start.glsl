// The block of Lumora.glsl that this exercise changes; the demo's other blocks stay as they
// are. Look for "To write".

#beginglsl codeblock calcPhongLighting
// The lighting blocks and the lighting equation. Compiled after the shader that calls it:
// fragmentShader_PhongPhong, which lights every pixel, or vertexShader_Gouraud, which lights
// every vertex. It reads only its arguments and the two blocks, so either stage can use it.

// Block "phGlobal", uniform-buffer binding point 0: the global switches and ambient light.
// std140 fixes the layout, so both programs share it with the one uniform buffer.
layout(std140) uniform phGlobal {
    vec3 GlobalAmbientColor;
    int NumLights;          // lights 0 to NumLights - 1 are considered
    bool LocalViewer;       // true: view vector towards the eye; false: along +z
    bool EnableEmissive;
    bool EnableDiffuse;
    bool EnableAmbient;
    bool EnableSpecular;
    bool UseHalfwayVector;  // specular from the halfway vector instead of the reflection
};

// One light, in eye coordinates.
struct phLight {
    bool IsEnabled;
    bool IsAttenuated;
    bool IsSpotLight;
    bool IsDirectional;     // Position is then the direction towards the light
    vec3 Position;
    vec3 AmbientColor;
    vec3 DiffuseColor;
    vec3 SpecularColor;
    vec3 SpotDirection;     // need not be unit length
    float SpotCosCutoff;
    float SpotExponent;
    float ConstantAttenuation;
    float LinearAttenuation;
    float QuadraticAttenuation;
};

// The number of light elements. The C++ side names it phMaxNumLights too (lighting/Lumora.h)
// and reports a layout error when the block it finds is not that many elements long.
const int phMaxNumLights = 8;

// Block "phLightArray", uniform-buffer binding point 1: phMaxNumLights lights.
layout(std140) uniform phLightArray {
    phLight Lights[phMaxNumLights];
};

// base^exponent, defined everywhere that pow is not.
float guardedPow(float base, float exponent);
// v normalised, or the fallback when v is (nearly) zero.
vec3 safeNormalize(vec3 v, vec3 fallback);

// The fixed-function lighting equation at one surface point, in eye coordinates. With p the
// point's position, n its unit normal, the material's emissive e, ambient a, diffuse d,
// specular s and shininess sh, the global ambient G, and [X] = 1 when term X is enabled:
//
//   colour = [Emissive] e + [Ambient] G*a
//          + sum over lights k < NumLights with IsEnabled of
//              att_k * spot_k * ( [Ambient] A_k*a + [Diffuse] max(n.l, 0) D_k*d
//                                 + [Specular] f * S_k*s * hl )
//
//   l      = normalize(Position - p), or normalize(Position) for a directional light
//   att    = 1 / (c + l1*dist + q*dist^2), dist = |Position - p|, when attenuated and
//            positional; else 1. A negative coefficient counts as 0 (fixed-function OpenGL
//            accepts none), and a divisor that is then 0 leaves the light unattenuated, so
//            att is never negative nor infinite
//   spot   = 1 unless a spotlight; else, with cs = (-l) . normalize(SpotDirection),
//            0 when cs < SpotCosCutoff and cs^SpotExponent otherwise
//   v      = normalize(-p) with LocalViewer, else (0, 0, 1)
//   hl     = max(reflect(-l, n) . v, 0)^sh, or max(n . normalize(l + v), 0)^sh with
//            UseHalfwayVector
//   f      = 1 when n.l > 0, else 0: no highlight on the unlit side
//
// Colour products (G*a and the like) are per channel; x^0 is 1, also for x = 0. Returns
// everything but the specular sum, which goes to specularPart, so that a texture can tint
// the rest and leave highlights white.
vec3 calcPhongLighting(vec3 p, vec3 n, vec3 emissive, vec3 ambient, vec3 diffuse,
                       vec3 specular, float shininess, out vec3 specularPart) {
    vec3 v = LocalViewer ? safeNormalize(-p, vec3(0.0, 0.0, 1.0)) : vec3(0.0, 0.0, 1.0);
    vec3 colour = vec3(0.0);
    specularPart = vec3(0.0);
    if (EnableEmissive) {
        colour += emissive;
    }
    if (EnableAmbient) {
        colour += GlobalAmbientColor * ambient;
    }
    for (int k = 0; k < NumLights && k < phMaxNumLights; k++) {
        if (!Lights[k].IsEnabled) {
            continue;
        }
        vec3 toLight = Lights[k].IsDirectional ? Lights[k].Position : Lights[k].Position - p;
        // A light exactly at the fragment has no direction; it lights it head on.
        vec3 l = safeNormalize(toLight, n);
        float att = 1.0;
        if (Lights[k].IsAttenuated && !Lights[k].IsDirectional) {
            float dist = length(toLight);
            float divisor = max(Lights[k].ConstantAttenuation, 0.0) +
                            max(Lights[k].LinearAttenuation, 0.0) * dist +
                            max(Lights[k].QuadraticAttenuation, 0.0) * dist * dist;
            att = divisor > 0.0 ? 1.0 / divisor : 1.0;
        }
        if (Lights[k].IsSpotLight) {
            float cs = dot(-l, safeNormalize(Lights[k].SpotDirection, vec3(0.0, 0.0, -1.0)));
            att *= cs < Lights[k].SpotCosCutoff ? 0.0 : guardedPow(cs, Lights[k].SpotExponent);
        }
        float nDotL = dot(n, l);
        if (EnableAmbient) {
            colour += att * Lights[k].AmbientColor * ambient;
        }
        if (EnableDiffuse) {
            colour += att * max(nDotL, 0.0) * Lights[k].DiffuseColor * diffuse;
        }
        if (EnableSpecular && nDotL > 0.0) {
            // l + v vanishes only for a light straight behind the surface as seen: no highlight.
            float cosine = dot(n, safeNormalize(l + v, vec3(0.0)));
            if (!UseHalfwayVector) {
                // To write: the cosine of the angle between R and v, R the direction in which
                // the light, arriving along -l, leaves the surface (GLSL's reflect).
                cosine = 0.0;
            }
            float highlight = guardedPow(max(cosine, 0.0), shininess);
            specularPart += att * highlight * Lights[k].SpecularColor * specular;
        }
    }
    return colour;
}

float guardedPow(float base, float exponent) {
    // pow is undefined for a negative base and for 0^0 (the light markers' material has
    // shininess 0): 0^0 is taken as 1 and a negative base as 0.
    if (exponent == 0.0) {
        return 1.0;
    }
    return base <= 0.0 ? 0.0 : pow(base, exponent);
}

vec3 safeNormalize(vec3 v, vec3 fallback) {
    return dot(v, v) < 1.0e-20 ? fallback : normalize(v);
}
#endglsl
