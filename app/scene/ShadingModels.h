// The shading models that key G cycles through, two choices each: where the lighting equation
// is evaluated, at every pixel or at every vertex with the colours interpolated between
// (Gouraud), and which vector its highlight uses, the reflection vector (Phong) or the halfway
// vector (Blinn-Phong). The parameter table has them as the options of one entry. Also the
// code blocks that each place's programs are made of.
#pragma once

#include <vector>

// Where the lighting equation is evaluated; each stage has its own pair of programs.
enum class LightingStage : int { PerPixel = 0, PerVertex = 1 };
constexpr int numLightingStages = 2;

struct ShadingModel {
    const char* name;       // the line printed when G selects the model
    const char* shortName;  // as it is typed and as a link carries it: "blinn-phong"
    const char* label;      // as the panels show it: "per pixel, halfway vector"
    LightingStage stage;    // which pair of programs draws
    bool halfwayVector;     // the value of PhongGlobal::UseHalfwayVector
};

// Model 0 is the start model, per pixel with the reflection vector; G steps to the next and
// from the last back to 0.
constexpr int numShadingModels = 4;
extern const ShadingModel shadingModels[numShadingModels];

// The model after `model` in G's cycle.
int NextShadingModel(int model);

// The code blocks of one stage's shaders, each list in the order the blocks are joined: the
// vertex shader, shared by both programs, and the fragment shaders of the textured and the
// procedural program.
struct StageBlocks {
    std::vector<const char*> vertex;
    std::vector<const char*> textured;
    std::vector<const char*> procedural;
};
const StageBlocks& BlocksOfStage(LightingStage stage);
