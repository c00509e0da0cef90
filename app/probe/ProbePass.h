// The probe's offscreen pass: the scene drawn once more, around one pixel only, by programs that
// record what the fragment shader works with instead of lighting it, and read back.
//
// Its programs are built from the demo's own blocks (the per-pixel vertex shader and the texturing
// blocks, so that they follow a rebuilt GLSL) and one block of its own, whose fragment shader
// writes four float targets: the eye-space position and the part's number, the interpolated
// normal as it arrives (not normalised) and which side is seen, the texturing step's factor
// applyTexturing(1, 0) (the texture colour, or 1 where texturing is off), and the texture
// coordinates. The pass draws into a 2 x 2 target whose projection shows exactly the 2 x 2
// block of the window that holds the pixel, aligned as the rasteriser groups pixels, so that
// the texture is sampled at the level of detail the picture used.
//
// Float colour targets are core in OpenGL 3.0; WebGL 2 renders into them only with the
// extension EXT_color_buffer_float. Without it the target is incomplete and Read says so.
#pragma once

#include <GL/glew.h>

#include <string>

#include "app/scene/SceneDrawing.h"
#include "lighting/Lumora.h"
#include "math/LinearR4.h"

// What the pass found at the pixel. object None: no part of the scene covers it.
struct ProbeSurface {
    SceneObject object = SceneObject::None;
    Matrix4 modelview;       // of that part's draw
    PhongMaterial material;  // as that draw sent it
    Vector3 position;        // eye coordinates
    Vector3 rawNormal;       // the interpolated mvNormal, eye coordinates, not normalised
    bool frontFacing = true;
    double s = 0.0, t = 0.0;  // texture coordinates
    Vector3 texture;          // applyTexturing(1, 0): the colour the lit colour is tinted by
};

class ProbePass {
  public:
    ProbePass() = default;
    ProbePass(const ProbePass&) = delete;
    ProbePass& operator=(const ProbePass&) = delete;

    // Draws the pass around framebuffer pixel (x, y) (from the bottom left) of the current
    // frame's state, reads what it recorded there into `surface`, and puts back the
    // framebuffer bindings, viewport and program. False, with the reason in `problem`, when
    // its target or programs cannot be made. Needs the context current.
    bool Read(int x, int y, ProbeSurface& surface, std::string& problem);
    // The warm-up's step (ShaderPrograms.h): when the programs are not yet built beside the
    // demo's programs in use, builds them and their target without a word, and draws the pass
    // once around pixel (x, y), into its own target, so that the first Read does not wait for
    // the driver. A build that fails is forgotten, so that the next Read builds it again and
    // says why. False when there was nothing to do.
    bool Prepare(int x, int y);
    // Deletes its OpenGL objects (the context current); the next Read makes them again.
    void Release();

  private:
    bool MakeTarget(std::string& problem);
    bool MakePrograms(std::string& problem);
    void Draw(int x, int y);

    GLuint fbo_ = 0;
    GLuint colour_[4] = {0, 0, 0, 0};
    GLuint depth_ = 0;
    bool targetComplete_ = false;
    GLuint textured_ = 0;    // the probe's textured and procedural programs, for the
    GLuint procedural_ = 0;  // demo's per-pixel programs they were built beside
    GLuint builtBeside_ = 0;
    GLuint texturedShader_ = 0;
    GLuint proceduralShader_ = 0;
};
