// A typical mistake, for the tests: the reference with one fault.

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
    vec3 colour = applyTexture ? texture(theTextureMap, theTexCoords).rgb * litColor : litColor;
    return vec4(clamp(colour + specularPart, 0.0, 1.0), 1.0);
}
#endglsl
