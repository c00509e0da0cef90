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

const char* const kArrowBlockText = R"(
#beginglsl vertexshader vertexShader_ProbeArrow
#version 140
#extension GL_ARB_explicit_attrib_location : require
layout(location = 0) in vec3 vertPosition;  // the unit cylinder's or cone's
uniform mat4 projectionMatrix;              // eye to clip coordinates
uniform mat4 modelviewMatrix;               // the shape onto the arrow's part (ProbeArrows.h)
void main() {
    gl_Position = projectionMatrix * modelviewMatrix * vec4(vertPosition, 1.0);
}
#endglsl
#beginglsl fragmentshader fragmentShader_ProbeArrow
#version 140
uniform vec3 arrowColour;  // flat: the legend's colour, exactly
out vec4 fragColor;
void main() {
    fragColor = vec4(arrowColour, 1.0);
}
#endglsl
)";

struct ArrowGl {
    GLuint program = 0;
    bool tried = false;  // a program that does not build is reported once, not every frame
    GLint projectionLocation = -1, modelviewLocation = -1, colourLocation = -1;
    GlGeomCylinder shaft{kArrowSlices, 1, 1};
    GlGeomCone head{kArrowSlices};
};
ArrowGl arrowGl;

// True when the store holds the arrows' blocks: the demo's rebuild may have forgotten them.
bool BlocksLoaded() {
    for (const GlShaderMgr::ShaderRecord& record : GlShaderMgr::Records()) {
        if (record.name == "vertexShader_ProbeArrow") {
            return true;
        }
    }
    return false;
}

bool MakeArrowGl() {
    if (arrowGl.tried) {
        return arrowGl.program != 0;
    }
    arrowGl.tried = true;
    if (!BlocksLoaded()) {
        GlShaderMgr::LoadShaderText("the probe's arrows", kArrowBlockText);
    }
    const char* const vertex[] = {"vertexShader_ProbeArrow"};
    const char* const fragment[] = {"fragmentShader_ProbeArrow"};
    const GLuint shaders[] = {GlShaderMgr::CompileShader(1, vertex),
                              GlShaderMgr::CompileShader(1, fragment)};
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
    arrowGl.shaft.InitializeAttribLocations(VertexAttribLocation::kPosition, -1, -1);
    arrowGl.head.InitializeAttribLocations(VertexAttribLocation::kPosition, -1, -1);
    return true;
}

void UploadMatrix(GLint location, const Matrix4& matrix) {
    float floats[16];
    glUniformMatrix4fv(location, 1, GL_FALSE, matrix.CopyToFloats(floats));
}

}  // namespace

void DrawArrowsAt(const Vector3& base, const std::vector<ProbeArrow>& arrows) {
    if (!MakeArrowGl()) {
        return;
    }
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glUseProgram(arrowGl.program);
    UploadMatrix(arrowGl.projectionLocation, projMatrix);
    // Solid and closed whatever the scene's wireframe and culling keys say.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_CULL_FACE);
    for (const ProbeArrow& arrow : arrows) {
        const ArrowPlacement placement = PlaceArrow(base, arrow.direction);
        glUniform3f(arrowGl.colourLocation, static_cast<float>(arrow.colour.x),
                    static_cast<float>(arrow.colour.y), static_cast<float>(arrow.colour.z));
        UploadMatrix(arrowGl.modelviewLocation, placement.shaft);
        arrowGl.shaft.DrawSide();
        arrowGl.shaft.DrawBottomCap();
        arrowGl.shaft.DrawTopCap();
        UploadMatrix(arrowGl.modelviewLocation, placement.head);
        arrowGl.head.Draw();
    }
    glPolygonMode(GL_FRONT_AND_BACK, wireframeMode ? GL_LINE : GL_FILL);
    if (!cullBackFaces) {
        glDisable(GL_CULL_FACE);
    }
    glUseProgram(static_cast<GLuint>(program));
    ReportGlErrors();
}

void DrawProbeArrows() {
    const ProbeReading& r = CurrentProbeReading();
    if (!probeOn || !r.taken || !r.problem.empty() || r.surface.object == SceneObject::None) {
        return;
    }
    DrawArrowsAt(r.surface.position,
                 ArrowsAtPoint(r.normal, r.equation, sceneLights, numSceneLights));
    // The probed pixel as the frame drew it: the arrows' bases meet on it.
    const GLboolean scissorOn = glIsEnabled(GL_SCISSOR_TEST);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, 1, 1);
    const GLfloat drawn[4] = {r.drawn[0] / 255.0f, r.drawn[1] / 255.0f, r.drawn[2] / 255.0f,
                              r.drawn[3] / 255.0f};
    glClearBufferfv(GL_COLOR, 0, drawn);
    glScissor(box[0], box[1], box[2], box[3]);
    if (!scissorOn) {
        glDisable(GL_SCISSOR_TEST);
    }
    ReportGlErrors();
}

bool PrepareProbeArrows() {
    if (arrowGl.tried) {
        return false;
    }
    const ProbeArrow arrow{ProbeVector::Normal, -1, Vector3(0.0, 0.0, 1.0), Vector3(1.0, 1.0, 1.0)};
    DrawArrowsAt(Vector3(0.0, 0.0, -5.0), {arrow});  // builds them first
    return true;
}

void ReleaseProbeArrows() {
    glDeleteProgram(arrowGl.program);
    arrowGl.program = 0;
    arrowGl.tried = false;
    arrowGl.shaft.ReleaseGlObjects();
    arrowGl.head.ReleaseGlObjects();
}
