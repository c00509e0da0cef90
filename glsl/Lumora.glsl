// Lumora.glsl: the Phong lighting shaders of the demo, as named code blocks.
//
// Each block runs from a "#beginglsl <type> <name>" line to the next "#endglsl" line; lines
// outside blocks, like these, are commentary. The demo builds:
//   - one vertex shader from vertexShader_PhongPhong alone, a whole shader, compiled once and
//     shared by both programs;
//   - the textured program's fragment shader from fragmentShader_PhongPhong, calcPhongLighting
//     and applyTextureMap, joined in that order;
//   - the procedural program's fragment shader from the same with MyProcTextureDemo in place
//     of applyTextureMap.
// The two texturing blocks are in MyShadersDemo.glsl.
//
// Those programs light every pixel. For comparison (key G) the demo also builds a pair that
// lights every vertex and interpolates the colours between them (Gouraud shading), from the
// same lighting and texturing blocks:
//   - the vertex shader from vertexShader_Gouraud and calcPhongLighting;
//   - the fragment shaders from fragmentShader_Gouraud and applyTextureMap, or
//     fragmentShader_Gouraud and MyProcTextureDemo.
// vertexShader_Gouraud writes out again the inputs, uniforms and normal transform of
// vertexShader_PhongPhong, which, being compiled alone, can share no block with it: the two
// copies are to be kept alike.
// Whether a highlight uses the reflection vector (Phong) or the halfway vector (Blinn-Phong)
// is the switch UseHalfwayVector of block phGlobal, in either pair.
//
// Coordinates: all lighting happens in eye coordinates, the viewer at the origin looking
// along -z; light positions and spot directions arrive already in eye coordinates.


#beginglsl vertexshader vertexShader_PhongPhong
#version 140
#extension GL_ARB_explicit_attrib_location : require
// Vertex shader of both per-pixel programs, compiled from this block alone, once, and linked
// into each: takes the vertex to eye and clip coordinates and hands the material (constant
// attributes, one value per draw) on to the fragment shader.

// Inputs. 0 to 2 come from the mesh buffers; the light markers have positions only, so their
// normal and texture coordinates are the current constant values. 3 to 8 are the material,
// always constant.
layout(location = 0) in vec3 vertPosition;     // model coordinates
layout(location = 1) in vec3 vertNormal;       // model coordinates, any length, may be zero
layout(location = 2) in vec2 vertTexCoords;
layout(location = 3) in vec3 EmissiveColor;
layout(location = 4) in vec3 AmbientColor;
layout(location = 5) in vec3 DiffuseColor;
layout(location = 6) in vec3 SpecularColor;
layout(location = 7) in float SpecularExponent;
layout(location = 8) in float ShaderFlag;       // 1.0: the normals shown as colours; else 0.0

uniform mat4 projectionMatrix;  // eye to clip coordinates
uniform mat4 modelviewMatrix;   // model to eye coordinates, set before each draw

// Outputs, read by fragmentShader_PhongPhong.
out vec3 mvPosition;                // eye coordinates
out vec3 mvNormal;                  // eye coordinates, not normalised
out vec2 theTexCoords;
flat out vec3 matEmissive;
flat out vec3 matAmbient;
flat out vec3 matDiffuse;
flat out vec3 matSpecular;
flat out float matShininess;
flat out float matShowNormals;

// The normal in eye coordinates; defined after main.
vec3 eyeNormal(vec3 modelNormal);

void main() {
    vec4 eyePosition = modelviewMatrix * vec4(vertPosition, 1.0);
    gl_Position = projectionMatrix * eyePosition;
    mvPosition = eyePosition.xyz;
    mvNormal = eyeNormal(vertNormal);
    theTexCoords = vertTexCoords;
    matEmissive = EmissiveColor;
    matAmbient = AmbientColor;
    matDiffuse = DiffuseColor;
    matSpecular = SpecularColor;
    matShininess = SpecularExponent;
    matShowNormals = ShaderFlag;
}

// A model-coordinate normal in eye coordinates, not normalised. Normals go through the
// cofactor matrix of the model-view's linear part A, which is det(A) times its inverse
// transpose: under a non-uniform scale (the surface of revolution is stretched by (1, 8, 1))
// A itself would tip them off perpendicular. Whoever uses the normal normalises it, so the
// factor det(A) is harmless (under a mirroring A it flips the normal as the mirror flips the
// winding). GLSL 1.40 has inverse(), and transpose(inverse(A)) would draw the demo's scene
// the same but for rounding in a few pixels; the cofactors, whose columns are cross products
// of A's columns, are kept because they need no division, so they stay finite for a singular
// A.
vec3 eyeNormal(vec3 modelNormal) {
    mat3 A = mat3(modelviewMatrix);
    mat3 cofactorA = mat3(cross(A[1], A[2]), cross(A[2], A[0]), cross(A[0], A[1]));
    return cofactorA * modelNormal;
}
#endglsl


#beginglsl fragmentshader fragmentShader_PhongPhong
#version 140
#extension GL_ARB_explicit_attrib_location : require
// Fragment shader of both programs: lights the fragment (calcPhongLighting) and then applies
// the program's texturing step (applyTextureMap or MyProcTextureDemo, which both define
// applyTexturing).

// Inputs, from vertexShader_PhongPhong (also read by the blocks that follow).
in vec3 mvPosition;                 // eye coordinates
in vec3 mvNormal;                   // eye coordinates, not normalised
in vec2 theTexCoords;
flat in vec3 matEmissive;
flat in vec3 matAmbient;
flat in vec3 matDiffuse;
flat in vec3 matSpecular;
flat in float matShininess;
// The material flag (vertex attribute 8, PhongMaterial::ShaderFlag), a debug view for whoever
// adds a mesh: 1.0 paints the fragment's unit eye-space normal as a colour, 0.5 * n + 0.5,
// with no lighting and no texture, so wrong or unnormalised normals show at a glance
// (facing the viewer is light blue (0.5, 0.5, 1)). 0.0 is normal shading. No demo material
// sets it.
flat in float matShowNormals;

// Output: the colour of the fragment, alpha 1.
out vec4 fragmentColor;

// From calcPhongLighting: the lit colour at p with unit normal n and the material given,
// without its specular part, which goes out apart.
vec3 calcPhongLighting(vec3 p, vec3 n, vec3 emissive, vec3 ambient, vec3 diffuse,
                       vec3 specular, float shininess, out vec3 specularPart);
// From the texturing block: the final colour from the two parts of the lit colour.
vec4 applyTexturing(vec3 litColor, vec3 specularPart);
// The unit normal, turned towards the side of the surface that is seen.
vec3 viewedUnitNormal();

void main() {
    vec3 n = viewedUnitNormal();
    if (matShowNormals > 0.5) {
        fragmentColor = vec4(0.5 * n + 0.5, 1.0);
        return;
    }
    vec3 specularPart;
    vec3 litColor = calcPhongLighting(mvPosition, n, matEmissive, matAmbient, matDiffuse,
                                      matSpecular, matShininess, specularPart);
    fragmentColor = applyTexturing(litColor, specularPart);
}

vec3 viewedUnitNormal() {
    // A mesh without normals (the light markers) brings a zero normal, which cannot be
    // normalised: such a surface is taken to face the viewer. Its colour is meant to come
    // from its emissive term.
    if (dot(mvNormal, mvNormal) < 1.0e-20) {
        return vec3(0.0, 0.0, 1.0);
    }
    vec3 n = normalize(mvNormal);
    // Back faces (seen when culling is off) are lit as the surface's other side.
    return gl_FrontFacing ? n : -n;
}
#endglsl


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
            float cosine = UseHalfwayVector ? dot(n, safeNormalize(l + v, vec3(0.0)))
                                            : dot(reflect(-l, n), v);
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


#beginglsl vertexshader vertexShader_Gouraud
#version 140
#extension GL_ARB_explicit_attrib_location : require
// Vertex shader of the per-vertex (Gouraud) programs: evaluates the lighting equation
// (calcPhongLighting, compiled after this block) at the vertex, and hands the colours on to
// be interpolated across each triangle. The rasteriser only learns later which side of a
// triangle is seen, so both sides are lit here and fragmentShader_Gouraud picks one.
//
// Its inputs, uniforms and eyeNormal are vertexShader_PhongPhong's, written again: that
// shader is compiled from its block alone, so it shares no block with this one. A change to
// one copy belongs in the other.

// Inputs and uniforms, as in vertexShader_PhongPhong.
layout(location = 0) in vec3 vertPosition;     // model coordinates
layout(location = 1) in vec3 vertNormal;       // model coordinates, any length, may be zero
layout(location = 2) in vec2 vertTexCoords;
layout(location = 3) in vec3 EmissiveColor;
layout(location = 4) in vec3 AmbientColor;
layout(location = 5) in vec3 DiffuseColor;
layout(location = 6) in vec3 SpecularColor;
layout(location = 7) in float SpecularExponent;
layout(location = 8) in float ShaderFlag;       // 1.0: the normals shown as colours; else 0.0

uniform mat4 projectionMatrix;  // eye to clip coordinates
uniform mat4 modelviewMatrix;   // model to eye coordinates, set before each draw

// Outputs, read by fragmentShader_Gouraud: for the front side and for the back side, the lit
// colour without its highlights and the highlights alone, each clamped to [0, 1] here, as a
// fixed-function pipeline clamps its vertex colours: what is interpolated is a colour the
// screen can show.
out vec3 frontLit;
out vec3 frontSpecular;
out vec3 backLit;
out vec3 backSpecular;
out vec2 theTexCoords;
flat out float matShowNormals;

vec3 calcPhongLighting(vec3 p, vec3 n, vec3 emissive, vec3 ambient, vec3 diffuse,
                       vec3 specular, float shininess, out vec3 specularPart);
vec3 safeNormalize(vec3 v, vec3 fallback);
vec3 eyeNormal(vec3 modelNormal);

void main() {
    vec4 eyePosition = modelviewMatrix * vec4(vertPosition, 1.0);
    gl_Position = projectionMatrix * eyePosition;
    theTexCoords = vertTexCoords;
    matShowNormals = ShaderFlag;
    vec3 mvNormal = eyeNormal(vertNormal);
    // A mesh without normals (the light markers) faces the viewer from either side.
    bool hasNormal = dot(mvNormal, mvNormal) >= 1.0e-20;
    vec3 n = safeNormalize(mvNormal, vec3(0.0, 0.0, 1.0));
    vec3 nBack = hasNormal ? -n : n;
    if (ShaderFlag > 0.5) {
        frontLit = 0.5 * n + 0.5;
        backLit = 0.5 * nBack + 0.5;
        frontSpecular = backSpecular = vec3(0.0);
        return;
    }
    vec3 specularPart;
    frontLit = clamp(calcPhongLighting(eyePosition.xyz, n, EmissiveColor, AmbientColor,
                                       DiffuseColor, SpecularColor, SpecularExponent,
                                       specularPart), 0.0, 1.0);
    frontSpecular = clamp(specularPart, 0.0, 1.0);
    backLit = clamp(calcPhongLighting(eyePosition.xyz, nBack, EmissiveColor, AmbientColor,
                                      DiffuseColor, SpecularColor, SpecularExponent,
                                      specularPart), 0.0, 1.0);
    backSpecular = clamp(specularPart, 0.0, 1.0);
}

// As in vertexShader_PhongPhong, which says why the normal goes through the cofactors.
vec3 eyeNormal(vec3 modelNormal) {
    mat3 A = mat3(modelviewMatrix);
    mat3 cofactorA = mat3(cross(A[1], A[2]), cross(A[2], A[0]), cross(A[0], A[1]));
    return cofactorA * modelNormal;
}
#endglsl


#beginglsl fragmentshader fragmentShader_Gouraud
#version 140
// Fragment shader of the per-vertex (Gouraud) programs: takes the interpolated colours of the
// side that is seen and applies the program's texturing step (applyTextureMap or
// MyProcTextureDemo, which both define applyTexturing). No lighting happens here.

// Inputs, from vertexShader_Gouraud (theTexCoords is also read by the texturing block).
in vec3 frontLit;
in vec3 frontSpecular;
in vec3 backLit;
in vec3 backSpecular;
in vec2 theTexCoords;
flat in float matShowNormals;   // 1.0: the colours are the normals' debug view, shown as such

// Output: the colour of the fragment, alpha 1.
out vec4 fragmentColor;

// From the texturing block: the final colour from the two parts of the lit colour.
vec4 applyTexturing(vec3 litColor, vec3 specularPart);

void main() {
    vec3 lit = gl_FrontFacing ? frontLit : backLit;
    if (matShowNormals > 0.5) {
        fragmentColor = vec4(lit, 1.0);
        return;
    }
    fragmentColor = applyTexturing(lit, gl_FrontFacing ? frontSpecular : backSpecular);
}
#endglsl
