// The block of MyShadersDemo.glsl that this exercise changes: the objects' texturing.
// Look for "To write".

#beginglsl codeblock applyTextureMap
// Texturing of the textured program.
//
// Uniforms:
uniform bool applyTexture;          // true: apply the texture; false: the lit colour alone
uniform sampler2D theTextureMap;    // texture unit 0

// litColor is the emissive, ambient and diffuse sum, specularPart the highlights. As in
// fixed-function OpenGL, the lit colour is clamped to [0, 1] before the texture colour
// multiplies it (several lights easily add up past 1, which would wash the texture out);
// highlights are added after, untinted. Alpha is 1.
vec4 applyTexturing(vec3 litColor, vec3 specularPart) {
    // To write: the order fixed-function OpenGL uses. Here the texture tints everything,
    // highlights included, and a lit colour past 1 washes the texture out.
    vec3 sum = litColor + specularPart;
    vec3 colour = applyTexture ? texture(theTextureMap, theTexCoords).rgb * sum : sum;
    return vec4(colour, 1.0);
}
#endglsl
