// The probe's state, its read-back once a frame, and the equation at its pixel.
#include "app/probe/Probe.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app/scene/Camera.h"  // PixelOfPicturePoint
#include "app/scene/DemoGlobals.h"
#include "app/scene/SceneSetup.h"
#include "app/scene/ShadingModels.h"
#include "app/scene/SplitView.h"
#include "math/VectorArithmetic.h"

namespace {

ProbePass probePass;
ProbeReading reading;

// The GLSL's rule for a zero normal: such a surface faces the viewer from either side.
bool HasNormal(const Vector3& n) {
    return Dot(n, n) >= 1.0e-20;
}
Vector3 UnitOrViewer(const Vector3& n) {
    return HasNormal(n) ? Scale(1.0 / std::sqrt(Dot(n, n)), n) : Vector3(0.0, 0.0, 1.0);
}

// As viewedUnitNormal in fragmentShader_PhongPhong: normalised, turned to the side seen.
Vector3 ViewedUnitNormal(const Vector3& raw, bool frontFacing) {
    const Vector3 n = UnitOrViewer(raw);
    return !HasNormal(raw) || frontFacing ? n : Scale(-1.0, n);
}

// As the vertex shaders take a model normal to eye coordinates: by the cofactor matrix of the
// model-view's linear part A, whose columns are cross products of A's columns.
Vector3 EyeNormal(const Matrix4& modelview, const Vector3& n) {
    const double* m = modelview.m;
    const Vector3 a0(m[0], m[1], m[2]), a1(m[4], m[5], m[6]), a2(m[8], m[9], m[10]);
    return Add(Add(Scale(n.x, Cross(a1, a2)), Scale(n.y, Cross(a2, a0))),
               Scale(n.z, Cross(a0, a1)));
}

// The global lighting of the probe's side of the split view: its model's highlight vector.
PhongGlobal sideLighting;

PhongEvaluation Evaluate(const PhongMaterial& material, const Vector3& p, const Vector3& n,
                         const Vector3& texture) {
    return EvaluatePhong(sideLighting, sceneLights, numSceneLights, material, p, n, texture);
}

// The corners of the triangle under the pixel, lit as vertexShader_Gouraud lights them, and
// their colours interpolated with the pixel's weights.
void EvaluateCorners(ProbeReading& r) {
    const ProbeMesh mesh = SceneObjectMesh(r.surface.object);
    r.triangle = FindTriangle(mesh, r.surface.modelview, r.surface.position);
    r.lit = r.specular = Vector3();
    if (!r.triangle.found) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        Vector3 p = mesh.Position(r.triangle.corners[i]);
        r.surface.modelview.TransformPoint(p);
        r.cornerPositions[i] = p;
        const Vector3 raw = EyeNormal(r.surface.modelview, mesh.Normal(r.triangle.corners[i]));
        const Vector3 n = ViewedUnitNormal(raw, r.surface.frontFacing);
        r.corners[i] = Evaluate(r.surface.material, p, n, Vector3(1.0, 1.0, 1.0));
        r.cornerLit[i] = ClampColour(r.corners[i].litSum);
        r.cornerSpecular[i] = ClampColour(r.corners[i].specularSum);
        r.lit = Add(r.lit, Scale(r.triangle.weights[i], r.cornerLit[i]));
        r.specular = Add(r.specular, Scale(r.triangle.weights[i], r.cornerSpecular[i]));
    }
}

}  // namespace

double ProbeReading::Difference() const {
    const double channels[3] = {colour.x, colour.y, colour.z};
    double largest = 0.0;
    for (int i = 0; i < 3; ++i) {
        largest = std::max(largest, std::fabs(channels[i] * 255.0 - drawn[i]));
    }
    return largest;
}

void EvaluateProbeReading(ProbeReading& r) {
    const ShadingModel& model = shadingModels[ShadingModelAtColumn(r.x)];
    r.perVertex = model.stage == LightingStage::PerVertex;
    sideLighting = globalLighting;
    sideLighting.UseHalfwayVector = model.halfwayVector;
    if (r.surface.object == SceneObject::None) {
        return;
    }
    r.normal = ViewedUnitNormal(r.surface.rawNormal, r.surface.frontFacing);
    r.equation = Evaluate(r.surface.material, r.surface.position, r.normal, r.surface.texture);
    r.colour = r.equation.shown;
    if (r.perVertex) {
        EvaluateCorners(r);
        r.colour = ClampColour(TexturedColour(r.lit, r.specular, r.surface.texture));
    }
}

const char* SceneObjectName(SceneObject object) {
    switch (object) {
        case SceneObject::None: return "nothing";
        case SceneObject::Floor: return "the floor";
        case SceneObject::Wall: return "the back wall";
        case SceneObject::Surface: return "the surface of revolution";
        case SceneObject::LeftSphere: return "the left sphere (Earth)";
        case SceneObject::RightSphere: return "the right sphere (Jupiter)";
        case SceneObject::CylinderSide: return "the cylinder's side";
        case SceneObject::CylinderCaps: return "a cap of the cylinder";
        default: break;
    }
    static const char* const markers[] = {"the marker of light 1", "the marker of light 2",
                                          "the marker of light 3"};
    return markers[static_cast<int>(object) - static_cast<int>(SceneObject::Marker0)];
}

void ToggleProbe() {
    probeOn = !probeOn;
    reading.taken = false;
}

void PlaceProbe(int x, int y) {
    PlaceProbeAt(PicturePointOfPixel(x, y, windowWidth, windowHeight));
}

void PlaceProbeAt(const PicturePoint& point) {
    probeOn = true;
    probePoint = point;
    reading.taken = false;
}

void RemoveProbe() {
    probeOn = false;
    probePoint = PicturePoint();
    reading.taken = false;
}

void UpdateProbe() {
    if (!probeOn) {
        return;
    }
    // After a resize it reads the same point of the scene, or the window's edge nearest it.
    ProbeReading r;
    r.taken = true;
    PixelOfPicturePoint(probePoint, windowWidth, windowHeight, r.x, r.y);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(r.x, r.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, r.drawn);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (probePass.Read(r.x, r.y, r.surface, r.problem)) {
        EvaluateProbeReading(r);
    }
    reading = r;
}

bool PrepareProbePass() {
    int x = 0, y = 0;
    PixelOfPicturePoint(probePoint, windowWidth, windowHeight, x, y);
    return probePass.Prepare(x, y);
}

const ProbeReading& CurrentProbeReading() {
    return reading;
}

void ReleaseProbe() {
    probePass.Release();
}
