// PhongEvaluation: the lighting equation of calcPhongLighting (glsl/Lumora.glsl) evaluated on
// the CPU at one surface point, keeping every intermediate a student reads: for each light its
// direction, distance, attenuation and spot factor, the cosines and the three contributions;
// then the sums, what the clamp did, and the colour once the texture has tinted it.
//
// It takes the records Lumora sends to the shaders (PhongGlobal, the PhongLight array,
// PhongMaterial) and computes in double precision what the GLSL computes in float, step by
// step in the same order, with the same guards (safeNormalize's fallbacks, guardedPow's 0^0).
// p and n are in eye coordinates, n of unit length and turned towards the viewed side, as the
// fragment shader hands them to calcPhongLighting.
#pragma once

#include "lighting/Lumora.h"
#include "math/LinearR4.h"

struct PhongEvaluation {
    // One light's part of the sum.
    struct Light {
        bool considered = false;  // k < NumLights (and < phMaxNumLights)
        bool enabled = false;     // considered and IsEnabled: the terms below are its own
        Vector3 l;                // unit vector towards the light
        bool attenuated = false;  // IsAttenuated and positional
        double distance = 0.0;    // |Position - p|; 0 for a directional light
        double attenuation = 1.0;
        bool spotLight = false;
        double spotCosine = 0.0;  // (-l) . the unit spot direction
        bool insideCone = false;  // spotCosine >= SpotCosCutoff
        double spotFactor = 1.0;  // 0 outside the cone, spotCosine^SpotExponent inside
        double factor = 1.0;      // attenuation * spotFactor
        double nDotL = 0.0;
        double specularCosine = 0.0;  // R.V, or N.H with the halfway vector
        double highlight = 0.0;       // max(cosine, 0)^shininess, 0 on the unlit side
        Vector3 ambient;              // factor * A_k * a, when the ambient term is on
        Vector3 diffuse;              // factor * max(n.l, 0) * D_k * d
        Vector3 specular;             // factor * highlight * S_k * s
    };

    Vector3 v;  // unit view vector: towards the eye, or +z without a local viewer
    bool halfwayVector = false;
    Vector3 emissive;       // the material's emissive term, when on
    Vector3 globalAmbient;  // G * a, when the ambient term is on
    Light lights[phMaxNumLights];
    Vector3 litSum;       // emissive, ambient and diffuse: what calcPhongLighting returns
    Vector3 litClamped;   // litSum clamped to [0, 1], as the texturing step clamps it
    Vector3 specularSum;  // the highlights, which the texture does not tint
    Vector3 texture;      // the texture colour the texturing step multiplied by
    Vector3 colour;       // litClamped * texture + specularSum: the equation's colour
    Vector3 shown;        // colour clamped to [0, 1], as a framebuffer stores it
};

// The equation at p with unit normal n; lights[0 .. numLights - 1] are the light elements (at
// most phMaxNumLights are read), `texture` the texture colour at p ((1, 1, 1) untextured).
PhongEvaluation EvaluatePhong(const PhongGlobal& global, const PhongLight* lights, int numLights,
                              const PhongMaterial& material, const Vector3& p, const Vector3& n,
                              const Vector3& texture);

// The texturing step's arithmetic: clamp(lit, 0, 1) * texture + specular.
Vector3 TexturedColour(const Vector3& lit, const Vector3& specular, const Vector3& texture);
// Each component clamped to [0, 1].
Vector3 ClampColour(const Vector3& c);
