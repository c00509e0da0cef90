// Scene rendering. Model-view matrices are composed from a copy of viewMatrix by post-
// multiplication, so M = V * T * (S or R): the object is scaled or turned, then placed.
#include "app/scene/SceneDrawing.h"

#include <GL/glew.h>

#include "app/scene/DemoGlobals.h"
#include "app/scene/GlErrorReport.h"
#include "app/scene/SceneMeshes.h"
#include "app/scene/SceneSetup.h"
#include "common/ByteOffset.h"
#include "common/MathConstants.h"

void (*sceneObjectObserver)(SceneObject, const Matrix4&, const PhongMaterial&) = nullptr;

namespace {

void Observe(SceneObject object, const Matrix4& modelview, const PhongMaterial& material) {
    if (sceneObjectObserver != nullptr) {
        sceneObjectObserver(object, modelview, material);
    }
}

// Makes `program` current and looks up the two per-draw uniforms in it.
void UseProgram(GLuint program) {
    glUseProgram(program);
    modelviewLocation = glGetUniformLocation(program, "modelviewMatrix");
    applyTextureLocation = glGetUniformLocation(program, "applyTexture");
}

void UploadModelview(const Matrix4& modelview) {
    float matrix[16];
    glUniformMatrix4fv(modelviewLocation, 1, GL_FALSE, modelview.CopyToFloats(matrix));
}

void BindTexture(int index) {
    glBindTexture(GL_TEXTURE_2D, textures[index]);
}

void DrawQuad(SceneObject object, GLuint vao, const PhongMaterial& material, int texture) {
    glBindVertexArray(vao);
    material.WriteToVertexAttribs();
    UploadModelview(viewMatrix);
    Observe(object, viewMatrix, material);
    BindTexture(texture);
    glUniform1i(applyTextureLocation, 1);
    glDrawElements(GL_TRIANGLE_STRIP, quadIndexCount, GL_UNSIGNED_INT, nullptr);
    glUniform1i(applyTextureLocation, 0);
    ReportGlErrors();
}

}  // namespace

void DrawLightMarkers() {
    for (int k = 0; k < numPointLights; ++k) {  // the spotlight has no marker
        if (!sceneLights[k].IsEnabled) {
            continue;
        }
        Matrix4 modelview = viewMatrix;
        const Vector3& p = lightWorldPositions[k];
        modelview.PostTranslate(p.x, p.y, p.z);
        modelview.PostScale(0.2);
        UploadModelview(modelview);

        PhongMaterial marker;  // all zero: the marker shows its emissive colour alone
        marker.EmissiveColor = sceneLights[k].DiffuseColor;
        marker.WriteToVertexAttribs();
        Observe(static_cast<SceneObject>(static_cast<int>(SceneObject::Marker0) + k), modelview,
                marker);
        markerSphereGeom.Draw();
    }
}

void DrawScene() {
    UseProgram(proceduralProgram);
    DrawQuad(SceneObject::Floor, floorVao, floorMaterial, kFloorTexture);

    UseProgram(texturedProgram);
    DrawQuad(SceneObject::Wall, wallVao, objectMaterial, kWallTexture);

    if (hideObjects) {
        return;
    }

    UseProgram(texturedProgram);
    DrawSurface();

    // The spheres and the cylinder keep objectMaterial, which DrawSurface has just sent.
    Matrix4 modelview = viewMatrix;
    modelview.PostTranslate(-3.5, 1.1, 0.4);
    UploadModelview(modelview);
    BindTexture(kLeftSphereTexture);
    glUniform1i(applyTextureLocation, 1);
    Observe(SceneObject::LeftSphere, modelview, objectMaterial);
    sphereGeom.Draw();

    modelview = viewMatrix;
    modelview.PostTranslate(3.5, 1.1, 0.4);
    UploadModelview(modelview);
    BindTexture(kRightSphereTexture);
    Observe(SceneObject::RightSphere, modelview, objectMaterial);
    sphereGeom.Draw();

    // The cylinder's own axis is y; a quarter turn about z lays it along x.
    modelview = viewMatrix;
    modelview.PostTranslate(0.0, 1.1, 1.0);
    modelview.PostRotate(kHalfPi, Vector3(0.0, 0.0, 1.0));
    UploadModelview(modelview);
    BindTexture(kCylinderSideTexture);
    glUniform1i(applyTextureLocation, 1);
    Observe(SceneObject::CylinderSide, modelview, objectMaterial);
    cylinderGeom.DrawSide();
    BindTexture(kCylinderCapTexture);
    Observe(SceneObject::CylinderCaps, modelview, objectMaterial);
    cylinderGeom.DrawBottomCap();
    cylinderGeom.DrawTopCap();

    ReportGlErrors();
}

void DrawSurface() {
    const int n = meshResolution;
    const int stripLength = 2 * n + 1;
    glBindVertexArray(surfaceVao);

    Matrix4 modelview = viewMatrix;
    modelview.PostTranslate(0.0, 0.2, -2.5);
    modelview.PostScale(1.0, 8.0, 1.0);  // stretched eight times in height, then placed

    objectMaterial.WriteToVertexAttribs();
    UploadModelview(modelview);
    BindTexture(kSurfaceTexture);
    glUniform1i(applyTextureLocation, 1);
    Observe(SceneObject::Surface, modelview, objectMaterial);
    for (int i = 0; i < n; ++i) {
        const size_t firstIndex = static_cast<size_t>(i) * stripLength;
        glDrawElements(GL_TRIANGLE_STRIP, stripLength, GL_UNSIGNED_INT,
                       ByteOffset(firstIndex * sizeof(GLuint)));
    }
    glUniform1i(applyTextureLocation, 0);
}
