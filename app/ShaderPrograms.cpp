// The demo's shader programs, their shading models and their rebuild.
#include "app/ShaderPrograms.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "app/Camera.h"
#include "app/DemoGlobals.h"
#include "app/GlErrorReport.h"
#include "app/GlslWatcher.h"
#include "app/SceneSetup.h"
#include "common/DemoFileNames.h"  // glslFiles
#include "lighting/Lumora.h"
#include "shader/GlShaderMgr.h"

const char* const glslFiles[numGlslFiles] = {PHONG_GLSL_FILE_NAMES};
static_assert(PHONG_GLSL_FILE_COUNT == numGlslFiles, "the programs are built from two files");

namespace {

// How often the files' status is looked at: a few times a second.
const std::chrono::milliseconds glslCheckInterval(250);

GlslWatcher glslWatcher;
std::chrono::steady_clock::time_point nextGlslCheck;

StagePrograms& ProgramsOf(LightingStage stage) {
    return stagePrograms[static_cast<int>(stage)];
}

GLuint Compile(const std::vector<const char*>& blocks) {
    return GlShaderMgr::CompileShader(static_cast<int>(blocks.size()), blocks.data());
}

GLuint Link(GLuint vertexShader, GLuint fragmentShader) {
    const GLuint shaders[] = {vertexShader, fragmentShader};
    return GlShaderMgr::LinkProgram(2, shaders);
}

// Compiles and links one stage's programs from the blocks in the store, in the set-up's order;
// with `registerEach`, each program is registered right after its link, as the set-up does.
StagePrograms BuildStage(LightingStage stage, bool registerEach) {
    const StageBlocks& blocks = BlocksOfStage(stage);
    StagePrograms built;
    built.vertexShader = Compile(blocks.vertex);
    built.texturedShader = Compile(blocks.textured);
    built.textured = Link(built.vertexShader, built.texturedShader);
    if (registerEach) {
        phRegisterShaderProgram(built.textured);
    }
    built.proceduralShader = Compile(blocks.procedural);
    built.procedural = Link(built.vertexShader, built.proceduralShader);
    if (registerEach) {
        phRegisterShaderProgram(built.procedural);
    }
    return built;
}

// Registers both programs, the textured one first; true when both registrations passed.
bool RegisterStage(const StagePrograms& programs) {
    const bool textured = phRegisterShaderProgram(programs.textured);
    const bool procedural = phRegisterShaderProgram(programs.procedural);
    return textured && procedural;
}

void DeleteStage(StagePrograms& programs) {
    // Deleting 0 is no error; an attached shader goes with the last program that holds it.
    glDeleteProgram(programs.textured);
    glDeleteProgram(programs.procedural);
    glDeleteShader(programs.vertexShader);
    glDeleteShader(programs.texturedShader);
    glDeleteShader(programs.proceduralShader);
    programs = StagePrograms();
}

// Has a textured program sample the scene's texture unit, as SetupTextures has the start
// one. glUniform writes to the current program, so this one is made current first.
void SetTextureUnit(GLuint program) {
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "theTextureMap"), kSceneTextureUnit);
}

// A stage's programs for the first time: built and registered, its sampler on the scene's unit.
bool BuildStageLater(LightingStage stage) {
    StagePrograms built = BuildStage(stage, /*registerEach=*/false);
    if (!built.Linked() || !RegisterStage(built)) {
        DeleteStage(built);
        ReportGlErrors();
        return false;
    }
    SetTextureUnit(built.textured);
    ProgramsOf(stage) = built;
    return true;
}

void UseStage(LightingStage stage) {
    texturedProgram = ProgramsOf(stage).textured;
    proceduralProgram = ProgramsOf(stage).procedural;
    currentTimeLocation = glGetUniformLocation(proceduralProgram, "currentTime");
}

// The uniform buffer is new after a registration that learnt the layout: every record again.
void WriteLighting() {
    globalLighting.WriteToUniformBuffer();
    LoadLights();
}

// Registers every linked stage again, per pixel first, on a forgotten buffer.
bool RelearnLayout(const StagePrograms (&stages)[numLightingStages]) {
    phForgetUniformBuffer();
    bool registered = true;
    for (const StagePrograms& programs : stages) {
        if (programs.Linked()) {
            registered = RegisterStage(programs) && registered;
        }
    }
    return registered;
}

// The rebuild once the store holds the files' blocks (`loaded`: both were read whole).
bool RebuildFromStore(bool loaded) {
    StagePrograms fresh[numLightingStages];
    bool ok = loaded;
    for (int s = 0; ok && s < numLightingStages; ++s) {
        fresh[s] = BuildStage(static_cast<LightingStage>(s), /*registerEach=*/false);
        ok = fresh[s].Linked();
    }
    if (ok && !RelearnLayout(fresh)) {
        // The new blocks are laid out in a way Lumora cannot use: back to the old layout.
        ok = false;
        RelearnLayout(stagePrograms);
        WriteLighting();
    }
    if (!ok) {
        for (StagePrograms& programs : fresh) {
            DeleteStage(programs);
        }
        ReportGlErrors();
        std::fprintf(stderr, "Shader programs not rebuilt: the programs drawn stay as they are.\n");
        return false;
    }
    for (int s = 0; s < numLightingStages; ++s) {
        DeleteStage(stagePrograms[s]);
        stagePrograms[s] = fresh[s];
        SetTextureUnit(fresh[s].textured);
    }
    SelectShadingModel(shadingModel);  // the model's programs, projection and highlight vector
    WriteLighting();
    ReportGlErrors();
    std::printf("Shader programs rebuilt from %s and %s.\n", glslFiles[0], glslFiles[1]);
    std::fflush(stdout);  // seen at once also when standard output is a pipe
    return true;
}

}  // namespace

void BuildStartPrograms() {
    glslWatcher.Watch({glslFiles[0], glslFiles[1]});  // before the reads: no edit is missed
    nextGlslCheck = std::chrono::steady_clock::now() + glslCheckInterval;
    GlShaderMgr::LoadShaderSource(glslFiles[0]);
    GlShaderMgr::LoadShaderSource(glslFiles[1]);
    ProgramsOf(LightingStage::PerPixel) = BuildStage(LightingStage::PerPixel, true);
    UseStage(LightingStage::PerPixel);
}

bool SelectShadingModel(int model) {
    const ShadingModel& chosen = shadingModels[model];
    if (!ProgramsOf(chosen.stage).Linked() && !BuildStageLater(chosen.stage)) {
        return false;
    }
    shadingModel = model;
    UseStage(chosen.stage);
    globalLighting.UseHalfwayVector = chosen.halfwayVector;
    globalLighting.WriteToUniformBuffer();
    ComputeProjection();  // uploads the projection to the programs now in use
    return true;
}

bool RebuildPrograms(const std::string& lumoraText, const std::string& shadersDemoText) {
    GlShaderMgr::ForgetBlocks();
    const bool lumora = GlShaderMgr::LoadShaderText(glslFiles[0], lumoraText);
    const bool shadersDemo = GlShaderMgr::LoadShaderText(glslFiles[1], shadersDemoText);
    return RebuildFromStore(lumora && shadersDemo);
}

bool RebuildProgramsFromFiles() {
    GlShaderMgr::ForgetBlocks();
    const bool lumora = GlShaderMgr::LoadShaderSource(glslFiles[0]);
    const bool shadersDemo = GlShaderMgr::LoadShaderSource(glslFiles[1]);
    return RebuildFromStore(lumora && shadersDemo);
}

void RebuildProgramsIfGlslChanged() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextGlslCheck) {
        return;
    }
    nextGlslCheck = now + glslCheckInterval;
    const GlslWatcher::Findings findings = glslWatcher.Check();
    std::fputs(findings.messages.c_str(), stderr);
    if (findings.changed) {
        RebuildProgramsFromFiles();
    }
}

void ForceProgramRebuild() {
    glslWatcher.Acknowledge();  // what is read now needs no second rebuild
    RebuildProgramsFromFiles();
}
