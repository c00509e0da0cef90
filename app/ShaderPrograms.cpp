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
#include "shader/GlslLineMap.h"

const char* const glslFiles[numGlslFiles] = {PHONG_GLSL_FILE_NAMES};
static_assert(PHONG_GLSL_FILE_COUNT == numGlslFiles, "the programs are built from two files");

namespace {

// How often the files' status is looked at: a few times a second.
const std::chrono::milliseconds glslCheckInterval(250);

const char kProgramsKept[] = "Shader programs not rebuilt: the programs drawn stay as they are.\n";

GlslWatcher glslWatcher;
std::chrono::steady_clock::time_point nextGlslCheck;
GlslLineMap glslLineMap;     // of the texts read last
std::string rebuildFailure;  // what the last rebuild said, when it failed

// The preparation of the stages not in use (PrepareOtherStages): asked for by the set-up and
// by each rebuild, due once a frame has been drawn with the programs they put in use.
enum class Preparation { None, AfterNextFrame, Due };
Preparation preparation = Preparation::None;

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
    built.vertexShaderOfStore = blocks.vertex.size() == 1;  // the manager's rule for reuse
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
    if (!programs.vertexShaderOfStore) {
        glDeleteShader(programs.vertexShader);
    }
    glDeleteShader(programs.texturedShader);
    glDeleteShader(programs.proceduralShader);
    programs = StagePrograms();
}

// The shaders of a block store that is no longer read, those it compiled from one block
// alone: the store hands each out again for its block, so they go with it. Shaders compiled
// from several blocks are their programs', deleted with them.
void DeleteShadersOfStore(const std::vector<GlShaderMgr::ShaderRecord>& store) {
    for (const GlShaderMgr::ShaderRecord& record : store) {
        if (!record.name.empty()) {
            glDeleteShader(record.shader);  // 0 for a block never compiled alone: no error
        }
    }
}

// Has a textured program sample the scene's texture unit, as SetupTextures has the start
// one. glUniform writes to the current program, so this one is made current first.
void SetTextureUnit(GLuint program) {
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "theTextureMap"), kSceneTextureUnit);
}

// A stage's programs built for the first time, registered, its sampler on the scene's unit;
// false, with each of them gone, when they did not link or register.
bool InstallStage(LightingStage stage, StagePrograms built) {
    if (!built.Linked() || !RegisterStage(built)) {
        DeleteStage(built);
        ReportGlErrors();
        return false;
    }
    SetTextureUnit(built.textured);
    ProgramsOf(stage) = built;
    return true;
}

bool BuildStageLater(LightingStage stage) {
    return InstallStage(stage, BuildStage(stage, /*registerEach=*/false));
}

// InstallStage without a word: the manager is silent, and a program without Lumora's
// blocks, which its registration would name, is not registered. A stage that does not build
// is left unbuilt, so that choosing it builds it again and says why then.
bool BuildStageSilently(LightingStage stage) {
    const GlShaderMgr::Silence silence;
    StagePrograms built = BuildStage(stage, /*registerEach=*/false);
    bool usable = built.Linked();
    for (GLuint program : {built.textured, built.procedural}) {
        usable = usable && glGetUniformBlockIndex(program, "phGlobal") != GL_INVALID_INDEX &&
                 glGetUniformBlockIndex(program, "phLightArray") != GL_INVALID_INDEX;
    }
    if (!usable) {
        DeleteStage(built);
        return false;
    }
    // Registration says nothing more: the uniform buffer, learnt from the stage in use, is
    // there, and the blocks are.
    return InstallStage(stage, built);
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

// The rebuild once the store holds the files' blocks (`loaded`: both were read whole). On a
// failure every program made for it is gone, and the programs drawn are as they were.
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
    PrepareOtherStagesAfterNextFrame();  // the other stage's code, made afresh
    std::printf("Shader programs rebuilt from %s and %s.\n", glslFiles[0], glslFiles[1]);
    std::fflush(stdout);  // seen at once also when standard output is a pipe
    return true;
}

// Loads the two files' texts into the store; false when one was not `read`, did not load, or
// opens a block with no name. glslLineMap learns where their blocks are.
bool LoadTexts(const std::string (&texts)[numGlslFiles], const bool (&read)[numGlslFiles],
               std::string& notes) {
    glslLineMap = GlslLineMap();
    bool loaded = true;
    for (int i = 0; i < numGlslFiles; ++i) {
        glslLineMap.AddFile(glslFiles[i], texts[i]);
        loaded = read[i] && GlShaderMgr::LoadShaderText(glslFiles[i], texts[i]) && loaded;
    }
    // The shader manager takes a block with no name, which no shader can name: said here,
    // with its line, rather than later as a block that cannot be found.
    for (const GlslLineMap::Place& place : glslLineMap.NamelessBlocks()) {
        notes +=
            "Shader programs: a #beginglsl line with no block name; no shader can use "
            "its block.\n     Error on line " +
            std::to_string(place.line) + " of " + place.file + ".\n";
        loaded = false;
    }
    std::fputs(notes.c_str(), stderr);
    return loaded;
}

// The rebuild from the two files' texts, in a store of their own: when they do not build, the
// blocks of the programs drawn go back into the store, for the programs that G builds later.
bool Rebuild(const std::string (&texts)[numGlslFiles], const bool (&read)[numGlslFiles]) {
    const std::string before = GlShaderMgr::TakeMessages();  // of the reads
    std::vector<GlShaderMgr::ShaderRecord> drawnBlocks;
    GlShaderMgr::SwapBlocks(drawnBlocks);
    std::string notes;
    const bool loaded = LoadTexts(texts, read, notes);
    if (RebuildFromStore(loaded)) {
        DeleteShadersOfStore(drawnBlocks);  // their programs were deleted with the old stages
        rebuildFailure.clear();
        return true;
    }
    GlShaderMgr::SwapBlocks(drawnBlocks);
    DeleteShadersOfStore(drawnBlocks);  // the edited texts' store, whose programs are gone
    // The compiler's lines at the files' lines, beside its own text.
    const GlslLineMap::Located located = glslLineMap.Locate(before + GlShaderMgr::TakeMessages());
    std::fputs(located.lines.c_str(), stderr);
    std::fputs(kProgramsKept, stderr);
    rebuildFailure = kProgramsKept + notes + located.summary;  // for a window: the outcome first
    return false;
}

}  // namespace

void BuildStartPrograms() {
    glslWatcher.Watch({glslFiles[0], glslFiles[1]});  // before the reads: no edit is missed
    nextGlslCheck = std::chrono::steady_clock::now() + glslCheckInterval;
    std::string texts[numGlslFiles];
    bool read[numGlslFiles];
    for (int i = 0; i < numGlslFiles; ++i) {
        read[i] = GlShaderMgr::ReadShaderSource(glslFiles[i], texts[i]);
    }
    std::string notes;
    LoadTexts(texts, read, notes);  // a fault is said; the start goes on, as it always has
    GlShaderMgr::TakeMessages();
    ProgramsOf(LightingStage::PerPixel) = BuildStage(LightingStage::PerPixel, true);
    UseStage(LightingStage::PerPixel);
    PrepareOtherStagesAfterNextFrame();
}

void PrepareOtherStagesAfterNextFrame() {
    preparation = Preparation::AfterNextFrame;
}

void NoteFrameDrawn() {
    if (preparation == Preparation::AfterNextFrame) {
        preparation = Preparation::Due;
    }
}

void PrepareOtherStages(void (*drawScene)()) {
    if (preparation != Preparation::Due) {
        return;
    }
    preparation = Preparation::None;
    const LightingStage inUse = shadingModels[shadingModel].stage;
    if (!ProgramsOf(inUse).Linked()) {
        return;  // no start programs: the stages' layout is not learnt, and nothing draws
    }
    for (int s = 0; s < numLightingStages; ++s) {
        const LightingStage stage = static_cast<LightingStage>(s);
        if (stage == inUse || (!ProgramsOf(stage).Linked() && !BuildStageSilently(stage))) {
            continue;
        }
        UseStage(stage);
        ComputeProjection();  // the stage's programs draw the scene where it is seen
        drawScene();
    }
    UseStage(inUse);
    ComputeProjection();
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
    GlShaderMgr::TakeMessages();  // nothing said before belongs to this rebuild
    const std::string texts[numGlslFiles] = {lumoraText, shadersDemoText};
    const bool read[numGlslFiles] = {true, true};
    return Rebuild(texts, read);
}

bool RebuildProgramsFromFiles() {
    GlShaderMgr::TakeMessages();  // nothing said before belongs to this rebuild
    std::string texts[numGlslFiles];
    bool read[numGlslFiles];
    for (int i = 0; i < numGlslFiles; ++i) {
        read[i] = GlShaderMgr::ReadShaderSource(glslFiles[i], texts[i]);
    }
    return Rebuild(texts, read);
}

const std::string& LastRebuildFailure() {
    return rebuildFailure;
}

const GlslLineMap& GlslLineMapOfLastRead() {
    return glslLineMap;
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
