// Scene set-up: programs, meshes, textures, materials and lights.
#include "app/scene/SceneSetup.h"

#include "app/scene/Camera.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/GlErrorReport.h"
#include "app/scene/SceneMeshes.h"
#include "app/scene/ShaderPrograms.h"
#include "common/DemoFileNames.h"  // textureFiles, in the order of SceneTexture
#include "common/VertexAttribLocations.h"
#include "image/BmpImage.h"

GLuint textures[numTextures];
const char* const textureFiles[numTextures] = {PHONG_TEXTURE_FILE_NAMES};
static_assert(kCylinderCapTexture == numTextures - 1, "one file for each SceneTexture");
static_assert(PHONG_TEXTURE_FILE_COUNT == numTextures, "one SceneTexture for each file");

namespace {

void SetMaterials() {
    objectMaterial.AmbientColor = Vector3(0.3, 0.3, 0.3);
    objectMaterial.DiffuseColor = Vector3(0.7, 0.7, 0.7);
    objectMaterial.SpecularColor = Vector3(0.9, 0.9, 0.9);
    objectMaterial.SpecularExponent = 40.0f;

    floorMaterial.AmbientColor = Vector3(0.1, 0.1, 0.1);
    floorMaterial.DiffuseColor = Vector3(0.4, 0.4, 0.4);
    floorMaterial.SpecularColor = Vector3(0.9, 0.9, 0.9);
    floorMaterial.SpecularExponent = 80.0f;
}

void SetLightColours(PhongLight& light, Vector3 ambient, Vector3 diffuse, Vector3 specular) {
    light.IsEnabled = true;
    light.AmbientColor = ambient;
    light.DiffuseColor = diffuse;
    light.SpecularColor = specular;
}

void SetLights() {
    SetLightColours(sceneLights[0], {0.2, 0.2, 0.2}, {0.8, 0.8, 0.8}, {0.9, 0.9, 0.9});
    SetLightColours(sceneLights[1], {0.4, 0.4, 0.13}, {0.7, 0.7, 0.2}, {0.7, 0.7, 0.0});
    SetLightColours(sceneLights[2], {0.0, 0.4, 0.4}, {0.3, 0.5, 0.5}, {0.6, 0.8, 0.8});
    PhongLight& spot = sceneLights[spotLightIndex];
    SetLightColours(spot, {0.0, 0.0, 0.0}, {0.6, 0.6, 0.6}, {0.0, 0.0, 0.0});
    spot.IsSpotLight = true;
    spot.SpotCosCutoff = 0.95f;
    spot.SpotExponent = 1.0f;
}

}  // namespace

void SetupScene() {
    BuildStartPrograms();  // the per-pixel programs, as texturedProgram and proceduralProgram
    SetupSceneGeometry();
    ComputeViewMatrix();
    ReportGlErrors();
    SetupTextures();
    ReportGlErrors();

    globalLighting.GlobalAmbientColor = Vector3(0.1, 0.1, 0.1);
    globalLighting.NumLights = numSceneLights;
    globalLighting.WriteToUniformBuffer();

    // The light markers need positions only: no normals, no texture coordinates.
    markerSphereGeom.InitializeAttribLocations(VertexAttribLocation::kPosition,
                                               GlGeomLayout::kAbsent, GlGeomLayout::kAbsent);

    SetLights();
    LoadLights();
    ReportGlErrors();
}

void SetupTextures() {
    // The materials are set here, with the textures, because they are chosen together: a
    // textured surface shows its texture times the light its material reflects. They are
    // plain records, sent to the shaders only when a draw writes them, so their place in
    // the set-up changes nothing else.
    SetMaterials();
    glUseProgram(texturedProgram);
    glActiveTexture(GL_TEXTURE0 + kSceneTextureUnit);
    glGenTextures(numTextures, textures);

    // One reader for all seven files. Its rows are padded to 4 bytes, which is OpenGL's
    // default unpack alignment, so the rows go up as they are. A file that cannot be read
    // leaves an empty image: its texture gets no pixels and the loop goes on.
    BmpImage image;
    for (int i = 0; i < numTextures; ++i) {
        image.ReadBmp(textureFiles[i]);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, image.width, image.height, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, image.pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
    }

    glUseProgram(texturedProgram);
    glUniform1i(glGetUniformLocation(texturedProgram, "theTextureMap"), kSceneTextureUnit);
    glActiveTexture(GL_TEXTURE0 + kSceneTextureUnit);
}

void UpdateCamera() {
    ComputeViewMatrix();
    ComputeProjection();
    LoadLights();  // the lights live in eye coordinates, which just moved
}
