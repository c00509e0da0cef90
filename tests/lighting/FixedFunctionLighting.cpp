// Lumora's records as fixed-function lighting state.
#include "FixedFunctionLighting.h"

#include <cmath>

#include "common/MathConstants.h"

namespace {

constexpr int kFixedFunctionLights = 8;  // OpenGL guarantees GL_LIGHT0 to GL_LIGHT7
// GL accepts cutoffs from 0 to 90 degrees, plus this special value, which lights in all
// directions.
constexpr float kNoSpotlight = 180.0f;   // the GL_SPOT_CUTOFF of an ordinary light
constexpr double kDegreesPerRadian = 180.0 / kPi;

// An RGBA colour of alpha 1, or black when the term is off.
void Rgba(const Vector3& colour, bool on, float out[4]) {
    // Fills the first three floats only; alpha is written last, whether the term is on or not.
    colour.CopyToFloats(out);
    if (!on) {
        out[0] = out[1] = out[2] = 0.0f;
    }
    out[3] = 1.0f;
}

// GL transforms the position and spot direction by the modelview matrix current at the time of the
// call, so LightFixedFunction loads the identity first and the records are taken as eye-space
// values.
void SetLight(GLenum name, const PhongLight& light) {
    float rgba[4];
    Rgba(light.AmbientColor, true, rgba);
    glLightfv(name, GL_AMBIENT, rgba);
    Rgba(light.DiffuseColor, true, rgba);
    glLightfv(name, GL_DIFFUSE, rgba);
    Rgba(light.SpecularColor, true, rgba);
    glLightfv(name, GL_SPECULAR, rgba);

    float position[4];
    light.Position.CopyToFloats(position);
    // With w = 0 GL reads x, y, z as a direction towards the light; with w = 1 they are a point.
    position[3] = light.IsDirectional ? 0.0f : 1.0f;
    glLightfv(name, GL_POSITION, position);
    float direction[3];
    light.SpotDirection.CopyToFloats(direction);
    glLightfv(name, GL_SPOT_DIRECTION, direction);
    glLightf(name, GL_SPOT_CUTOFF,
             light.IsSpotLight ? SpotCutoffDegrees(light.SpotCosCutoff) : kNoSpotlight);
    glLightf(name, GL_SPOT_EXPONENT, light.SpotExponent);

    // Factors 1, 0, 0 make the attenuation 1 / (1 + 0 * d + 0 * d * d) = 1 at every distance, and
    // overwrite what an earlier light left in this slot.
    glLightf(name, GL_CONSTANT_ATTENUATION, light.IsAttenuated ? light.ConstantAttenuation : 1.0f);
    glLightf(name, GL_LINEAR_ATTENUATION, light.IsAttenuated ? light.LinearAttenuation : 0.0f);
    glLightf(name, GL_QUADRATIC_ATTENUATION,
             light.IsAttenuated ? light.QuadraticAttenuation : 0.0f);
}

// Switching a term off blackens the material colour, which removes that term for all lights at
// once. For ambient this includes the global ambient light, which GL also multiplies by the
// material's ambient colour.
void SetMaterial(const PhongGlobal& global, const PhongMaterial& material) {
    float rgba[4];
    Rgba(material.EmissiveColor, global.EnableEmissive, rgba);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, rgba);
    Rgba(material.AmbientColor, global.EnableAmbient, rgba);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, rgba);
    Rgba(material.DiffuseColor, global.EnableDiffuse, rgba);  // its alpha is the picture's
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, rgba);
    Rgba(material.SpecularColor, global.EnableSpecular, rgba);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, rgba);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.SpecularExponent);
}

}  // namespace

// A cosine of 0.5 gives 60 degrees and 0 gives 90. A negative cosine gives more than 90, which GL
// refuses as a cutoff.
float SpotCutoffDegrees(float cosCutoff) {
    return static_cast<float>(std::acos(static_cast<double>(cosCutoff)) * kDegreesPerRadian);
}

void LightFixedFunction(const PhongGlobal& global, const std::vector<PhongLight>& lights,
                        const PhongMaterial& material) {
    // The identity stays loaded on return, so a caller that needs another modelview matrix must
    // set it after this call.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Every slot is either set or disabled, so no light survives from an earlier call. With three
    // records and NumLights = 2, slots 0 and 1 follow their IsEnabled flags and slots 2 to 7 go
    // dark.
    for (int k = 0; k < kFixedFunctionLights; ++k) {
        const GLenum name = static_cast<GLenum>(GL_LIGHT0 + k);
        const bool given = k < static_cast<int>(lights.size());
        if (given && k < global.NumLights && lights[static_cast<size_t>(k)].IsEnabled) {
            SetLight(name, lights[static_cast<size_t>(k)]);
            glEnable(name);
        } else {
            glDisable(name);
        }
    }
    SetMaterial(global, material);

    float ambient[4];
    Rgba(global.GlobalAmbientColor, true, ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, global.LocalViewer ? GL_TRUE : GL_FALSE);
    // Specular light is kept apart and added after texturing, so a texture does not tint the
    // highlights.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glShadeModel(GL_SMOOTH);
    // The normals of the test meshes are not of unit length; ours are normalised per fragment.
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
}

// Clears only the enable flags; the material, light model and matrix keep the values
// LightFixedFunction gave them.
void UnlightFixedFunction() {
    for (int k = 0; k < kFixedFunctionLights; ++k) {
        glDisable(static_cast<GLenum>(GL_LIGHT0 + k));
    }
    glDisable(GL_NORMALIZE);
    glDisable(GL_LIGHTING);
}
