// The probe's arrows drawn over the frame.
#include "app/probe/ProbeArrowDrawing.h"

#include <GL/glew.h>

#include "app/scene/DemoGlobals.h"
#include "app/scene/GlErrorReport.h"
#include "app/probe/Probe.h"
#include "app/scene/SceneSetup.h"
#include "common/VertexAttribLocations.h"
#include "geom/GlGeomCone.h"
#include "geom/GlGeomCylinder.h"
#include "shader/GlShaderMgr.h"

namespace {

// Round enough at the size they are drawn; one stack and one cap ring: nothing bends.
constexpr int kArrowSlices = 16;

// The names after #beginglsl are the keys by which BlocksLoaded and MakeArrowGl find these blocks,
// so a renamed block must be renamed there too. Locations 0 and 1 must agree with the
// VertexAttribLocation values the meshes are set up with.
const char* const kArrowBlockText = R"(
#beginglsl vertexshader vertexShader_ProbeArrow
#version 140
#extension GL_ARB_explicit_attrib_location : require
layout(location = 0) in vec3 vertPosition;  // the unit cylinder's or cone's
layout(location = 1) in vec3 vertNormal;
uniform mat4 projectionMatrix;              // eye to clip coordinates
uniform mat4 modelviewMatrix;               // the shape onto the arrow's part (ProbeArrows.h)
out vec3 eyeNormal;
void main() {
    // The parts are stretched along their axis: normals need the inverse transpose.
    eyeNormal = transpose(inverse(mat3(modelviewMatrix))) * vertNormal;
    gl_Position = projectionMatrix * modelviewMatrix * vec4(vertPosition, 1.0);
}
#endglsl
#beginglsl fragmentshader fragmentShader_ProbeArrow
#version 140
in vec3 eyeNormal;
uniform vec3 arrowColour;    // the legend's colour, on the parts facing the shading's light
uniform float arrowOpacity;  // 1, or less for an arrow whose light adds nothing
uniform vec2 keepClear;      // the probed pixel's centre, in window coordinates
uniform float clearRadius;   // and the disc around it that stays as the scene drew it
out vec4 fragColor;
// From the upper left, in front: the shaft's roundness and the head's side show which way
// an arrow leans in depth, towards the eye (the head's side) or away (its flat base).
const vec3 shadeFrom = vec3(-0.41, 0.57, 0.71);
void main() {
    if (distance(gl_FragCoord.xy, keepClear) < clearRadius) {
        discard;
    }
    float lit = 0.35 + 0.65 * max(dot(normalize(eyeNormal), shadeFrom), 0.0);
    fragColor = vec4(arrowColour * lit, arrowOpacity);
}
#endglsl
)";

// What the arrows keep between frames. A program of 0 with `tried` set means the build failed and
// is not repeated; ReleaseProbeArrows clears both, so that the next draw builds again.
struct ArrowGl {
    GLuint program = 0;
    bool tried = false;  // a program that does not build is reported once, not every frame
    GLint projectionLocation = -1, modelviewLocation = -1, colourLocation = -1;
    GLint opacityLocation = -1, keepClearLocation = -1, clearRadiusLocation = -1;
    GlGeomCylinder shaft{kArrowSlices, 1, 1};
    GlGeomCone head{kArrowSlices};
};
ArrowGl arrowGl;

// True when the store holds the arrows' blocks: the demo's rebuild may have forgotten them.
bool BlocksLoaded() {
    // Looking for the vertex block is enough, since both blocks are loaded together from one text.
    for (const GlShaderMgr::ShaderRecord& record : GlShaderMgr::Records()) {
        if (record.name == "vertexShader_ProbeArrow") {
            return true;
        }
    }
    return false;
}

// Builds the program and sets up the meshes on the first call, and returns whether there is a
// program to draw with. Later calls only repeat that first outcome.
bool MakeArrowGl() {
    if (arrowGl.tried) {
        return arrowGl.program != 0;
    }
    // Set before anything can fail, so that a failed build counts as tried too.
    arrowGl.tried = true;
    if (!BlocksLoaded()) {
        GlShaderMgr::LoadShaderText("the probe's arrows", kArrowBlockText);
    }
    const char* const vertex[] = {"vertexShader_ProbeArrow"};
    const char* const fragment[] = {"fragmentShader_ProbeArrow"};
    const GLuint shaders[] = {GlShaderMgr::CompileShader(1, vertex),
                              GlShaderMgr::CompileShader(1, fragment)};
    // Links only when both shaders compiled; otherwise the program stays 0, which is how later
    // calls recognise the failure.
    arrowGl.program = shaders[0] != 0 && shaders[1] != 0 ? GlShaderMgr::LinkProgram(2, shaders) : 0;
    // Each shader was compiled from one block alone, so the manager's store keeps it (and hands
    // it out again); it goes with the store, after a rebuild, not here. Deleted here as well, it
    // would be deleted twice, which WebGL reports as GL_INVALID_VALUE.
    if (arrowGl.program == 0) {
        return false;
    }
    arrowGl.projectionLocation = glGetUniformLocation(arrowGl.program, "projectionMatrix");
    arrowGl.modelviewLocation = glGetUniformLocation(arrowGl.program, "modelviewMatrix");
    arrowGl.colourLocation = glGetUniformLocation(arrowGl.program, "arrowColour");
    arrowGl.opacityLocation = glGetUniformLocation(arrowGl.program, "arrowOpacity");
    arrowGl.keepClearLocation = glGetUniformLocation(arrowGl.program, "keepClear");
    arrowGl.clearRadiusLocation = glGetUniformLocation(arrowGl.program, "clearRadius");
    // The vertex shader reads a position and a normal only, hence -1 for the third location.
    arrowGl.shaft.InitializeAttribLocations(VertexAttribLocation::kPosition,
                                            VertexAttribLocation::kNormal, -1);
    arrowGl.head.InitializeAttribLocations(VertexAttribLocation::kPosition,
                                           VertexAttribLocation::kNormal, -1);
    return true;
}

// Sets a matrix of the program in use, so glUseProgram must come first. GL_FALSE because Matrix4
// is column-major already, as OpenGL expects.
void UploadMatrix(GLint location, const Matrix4& matrix) {
    float floats[16];
    glUniformMatrix4fv(location, 1, GL_FALSE, matrix.CopyToFloats(floats));
}

}  // namespace

// Every arrow shares the projection and the clear disc, which are set once; colour, opacity and
// the two matrices change inside the loop. The depth test is left as the caller has it.
void DrawArrowsAt(const Vector3& base, const std::vector<ProbeArrow>& arrows,
                  const WindowPoint& keepClear) {
    if (!MakeArrowGl()) {
        return;
    }
    GLint program = 0;
    // Asked for before the arrows' program replaces it, so that it can be put back at the end.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLboolean blendOn = glIsEnabled(GL_BLEND);
    glUseProgram(arrowGl.program);
    UploadMatrix(arrowGl.projectionLocation, projMatrix);
    glUniform2f(arrowGl.keepClearLocation, static_cast<float>(keepClear.x),
                static_cast<float>(keepClear.y));
    glUniform1f(arrowGl.clearRadiusLocation, static_cast<float>(kClearRadius));
    // Solid and closed whatever the scene's wireframe and culling keys say.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Culling also keeps the far side of a faint arrow from blending through its near side. It
    // relies on PlaceArrow's matrices preserving the winding.
    glEnable(GL_CULL_FACE);
    // At an opacity of 0.3 a pixel becomes 0.3 of the arrow's colour plus 0.7 of what was there.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const ProbeArrow& arrow : arrows) {
        // Both parts come from one placement, so the head starts where the shaft ends. For a base
        // 5 units from the eye the length is 0.5: a shaft of 0.38 and a head of 0.12.
        const ArrowPlacement placement = PlaceArrow(base, arrow.direction);
        const double opacity = ArrowOpacity(arrow);
        // Chosen for each arrow, as faint and solid ones can follow each other in the list.
        if (opacity < 1.0) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        glUniform3f(arrowGl.colourLocation, static_cast<float>(arrow.colour.x),
                    static_cast<float>(arrow.colour.y), static_cast<float>(arrow.colour.z));
        glUniform1f(arrowGl.opacityLocation, static_cast<float>(opacity));
        UploadMatrix(arrowGl.modelviewLocation, placement.shaft);
        arrowGl.shaft.DrawSide();
        arrowGl.shaft.DrawBottomCap();
        arrowGl.shaft.DrawTopCap();
        // The same uniform serves both parts, so the head's matrix may be uploaded only after the
        // shaft is drawn.
        UploadMatrix(arrowGl.modelviewLocation, placement.head);
        arrowGl.head.Draw();
    }
    if (blendOn) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    // Polygon mode and culling go back to what the demo's own switches say, not to values read
    // from OpenGL. Culling is on at this point, so only the off case needs a call.
    glPolygonMode(GL_FRONT_AND_BACK, wireframeMode ? GL_LINE : GL_FILL);
    if (!cullBackFaces) {
        glDisable(GL_CULL_FACE);
    }
    glUseProgram(static_cast<GLuint>(program));
    ReportGlErrors();
}

// Needs UpdateProbe to have run for this frame, since point, normal and equation all come from its
// reading. Just after switching on, `taken` can still be false, and then nothing is drawn.
void DrawProbeArrows() {
    const ProbeReading& r = CurrentProbeReading();
    if (!probeOn || !r.taken || !r.problem.empty() || r.surface.object == SceneObject::None) {
        return;
    }
    // The half pixel moves from the pixel's corner to its centre, where gl_FragCoord lies as well:
    // pixel 100 becomes 100.5. Without it the clear disc would sit off centre.
    DrawArrowsAt(
        r.surface.position,
        ArrowsAtPoint(r.surface.position, r.normal, r.equation, sceneLights, numSceneLights),
        WindowPoint{r.x + 0.5, r.y + 0.5});
}

// An arrow drawn earlier, or a build that failed, has set `tried` already, and then there is
// nothing left to prepare.
bool PrepareProbeArrows() {
    if (arrowGl.tried) {
        return false;
    }
    // One arrow 5 units in front of the eye, pointing back at it. The clear disc is put a million
    // pixels outside the window, so that it discards none of the arrow's fragments.
    const ProbeArrow arrow{ProbeVector::Normal, -1, Vector3(0.0, 0.0, 1.0), Vector3(1.0, 1.0, 1.0)};
    DrawArrowsAt(Vector3(0.0, 0.0, -5.0), {arrow}, WindowPoint{-1e6, -1e6});  // builds them first
    return true;
}

void ReleaseProbeArrows() {
    // glDeleteProgram ignores 0, so this also works when the program was never built.
    glDeleteProgram(arrowGl.program);
    arrowGl.program = 0;
    arrowGl.tried = false;
    arrowGl.shaft.ReleaseGlObjects();
    arrowGl.head.ReleaseGlObjects();
}
