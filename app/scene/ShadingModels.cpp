// The shading models and the code blocks of their programs.
#include "app/scene/ShadingModels.h"

const ShadingModel shadingModels[numShadingModels] = {
    {"Shading model: per pixel, reflection vector (Phong).", "phong",
     "per pixel, reflection vector", LightingStage::PerPixel, false},
    {"Shading model: per pixel, halfway vector (Blinn-Phong).", "blinn-phong",
     "per pixel, halfway vector", LightingStage::PerPixel, true},
    {"Shading model: per vertex, reflection vector (Gouraud with Phong's highlight).",
     "gouraud-phong", "per vertex, reflection vector", LightingStage::PerVertex, false},
    {"Shading model: per vertex, halfway vector (Gouraud with Blinn-Phong's highlight, as "
     "OpenGL's fixed function).",
     "gouraud-blinn-phong", "per vertex, halfway vector", LightingStage::PerVertex, true},
};

int NextShadingModel(int model) {
    return (model + 1) % numShadingModels;
}

const StageBlocks& BlocksOfStage(LightingStage stage) {
    // The per-pixel programs are made as the GLSL file's commentary describes them: the
    // vertex shader from its one block (compiled once, so both programs link the same
    // object), the fragment shaders from three. Both stages share the lighting equation
    // (calcPhongLighting) and the texturing steps; only the shaders around them differ.
    static const StageBlocks perPixel{
        {"vertexShader_PhongPhong"},
        {"fragmentShader_PhongPhong", "calcPhongLighting", "applyTextureMap"},
        {"fragmentShader_PhongPhong", "calcPhongLighting", "MyProcTextureDemo"}};
    static const StageBlocks perVertex{{"vertexShader_Gouraud", "calcPhongLighting"},
                                       {"fragmentShader_Gouraud", "applyTextureMap"},
                                       {"fragmentShader_Gouraud", "MyProcTextureDemo"}};
    return stage == LightingStage::PerVertex ? perVertex : perPixel;
}
