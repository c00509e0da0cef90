// MyShadersDemo.glsl: the demo's two texturing steps, as named code blocks.
//
// Each block defines applyTexturing, the last step of the fragment shader built from
// fragmentShader_PhongPhong and calcPhongLighting (Lumora.glsl):
//   - applyTextureMap, in the textured program: the object's texture map;
//   - MyProcTextureDemo, in the procedural program: the floor's marble under slowly
//     travelling ripples of light.
// Both read theTexCoords, declared by fragmentShader_PhongPhong. Lines outside blocks, like
// these, are commentary.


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
    vec3 lit = clamp(litColor, 0.0, 1.0);
    vec3 colour = applyTexture ? texture(theTextureMap, theTexCoords).rgb * lit : lit;
    return vec4(colour + specularPart, 1.0);
}
#endglsl


#beginglsl codeblock MyProcTextureDemo
// Texturing of the procedural program, used for the floor: its marble texture with soft
// rings of light that travel outwards from the centre of the floor, one ring spacing per
// turn of the animation clock.
//
// Uniforms:
uniform bool applyTexture;          // true: marble and ripples; false: the lit colour alone
uniform sampler2D theTextureMap;    // texture unit 0 (the default), the floor's marble
uniform float currentTime;          // animation clock in [0, 1), set once per frame

const float TWO_PI = 6.28318530718;
const float RINGS_PER_UNIT = 8.0;   // rings per unit of texture coordinate (4 across the floor)

// As in applyTextureMap (the lit colour clamped before it meets the texture), with the marble
// lit by the ripple.
vec4 applyTexturing(vec3 litColor, vec3 specularPart) {
    vec3 lit = clamp(litColor, 0.0, 1.0);
    if (!applyTexture) {
        return vec4(lit + specularPart, 1.0);
    }
    vec3 marble = texture(theTextureMap, theTexCoords).rgb;
    float r = length(theTexCoords - vec2(0.5));
    // The clock enters only as 2*pi*currentTime, so the ripple is the same at 0 and at 1:
    // the clock's wrap from just under 1 back to 0 shows no jump.
    float crest = 0.5 + 0.5 * cos(TWO_PI * (RINGS_PER_UNIT * r - currentTime));
    crest *= crest;                                 // narrower, softer crests
    float fade = 1.0 - smoothstep(0.25, 0.7, r);    // ripples die out towards the corners
    // Crests brighten the marble a little and cool it towards a pale blue.
    vec3 tint = mix(vec3(1.0), vec3(1.04, 1.09, 1.18), crest * fade);
    return vec4(lit * marble * tint + specularPart, 1.0);
}
#endglsl
