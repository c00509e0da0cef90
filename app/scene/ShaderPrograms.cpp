// The demo's shader programs, their shading models and their rebuild.
#include "app/scene/ShaderPrograms.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/scene/Camera.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/GlErrorReport.h"
#include "app/scene/GlslWatcher.h"
#include "app/scene/SceneRecords.h"  // the lighting, written again after a rebuild
#include "common/Assert.h"
#include "common/DemoFileNames.h"  // glslFiles
#include "lighting/Lumora.h"
#include "shader/GlShaderMgr.h"
#include "shader/GlslLineMap.h"

const char* const glslFiles[numGlslFiles] = {PHONG_GLSL_FILE_NAMES};
static_assert(PHONG_GLSL_FILE_COUNT == numGlslFiles, "the programs are built from two files");

namespace {

// How often the files' status is looked at: a few times a second.
const std::chrono::milliseconds glslCheckInterval(250);

const char kProgramsKept[] = "Shader programs not rebuilt: the programs drawn stay as they are.";

GlslWatcher glslWatcher;
std::chrono::steady_clock::time_point nextGlslCheck;
GlslLineMap glslLineMap;     // of the texts read last
std::string textsInUse[numGlslFiles];  // of the programs in use
// What the last rebuild said, when it failed, as data: its outcome first.
std::vector<GlslDiagnostic> rebuildDiagnostics;

// The warm-up (PrepareOtherStages): its steps in order, one program each, then the later
// steps its caller gives (the probe's). Asked for by the set-up and by each rebuild; a step is
// taken only once a frame has been drawn since the request or the last step that worked.
constexpr int kStageSteps = 2 * numLightingStages;  // textured, then procedural, per stage
bool warmUpAsked = false;
int nextWarmUpStep = 0;
int warmUpSteps = kStageSteps;  // and the later steps, once a call has named them
bool frameDrawnSinceStep = false;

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
        std::copy(texts, texts + numGlslFiles, textsInUse);
        DeleteShadersOfStore(drawnBlocks);  // their programs were deleted with the old stages
        rebuildDiagnostics.clear();
        return true;
    }
    GlShaderMgr::SwapBlocks(drawnBlocks);
    DeleteShadersOfStore(drawnBlocks);  // the edited texts' store, whose programs are gone
    // The compiler's lines at the files' lines, beside its own text.
    const GlslLineMap::Located located = glslLineMap.Locate(before + GlShaderMgr::TakeMessages());
    std::fputs(located.lines.c_str(), stderr);
    std::fprintf(stderr, "%s\n", kProgramsKept);
    rebuildDiagnostics = {{"", 0, GlslDiagnostic::Severity::Error, kProgramsKept, ""}};
    for (const GlslLineMap::Located& said : {glslLineMap.Locate(notes), located}) {
        rebuildDiagnostics.insert(rebuildDiagnostics.end(), said.diagnostics.begin(),
                                  said.diagnostics.end());
    }
    return false;
}

// The warm-up's step `step` of a stage: the stage built (at its first step) and the scene drawn
// once with one of its programs, the other program being the in-use stage's, which every frame
// has drawn already. False when there was nothing to do: the stage is in use (its programs are
// drawn by every frame), has no start programs to follow, or does not build.
bool PrepareStageProgram(int step, void (*drawScene)()) {
    const LightingStage stage = static_cast<LightingStage>(step / 2);
    const bool texturedStep = step % 2 == 0;
    const LightingStage inUse = shadingModels[shadingModel].stage;
    if (stage == inUse || !ProgramsOf(inUse).Linked()) {
        return false;  // without start programs the stages' layout is not learnt
    }
    if (!ProgramsOf(stage).Linked() && (!texturedStep || !BuildStageSilently(stage))) {
        return false;  // tried once, at its textured step; said when a model chooses it
    }
    UseStage(stage);
    if (texturedStep) {
        proceduralProgram = ProgramsOf(inUse).procedural;
    } else {
        texturedProgram = ProgramsOf(inUse).textured;
    }
    ComputeProjection();  // the programs draw the scene where it is seen
    drawScene();
    UseStage(inUse);
    ComputeProjection();
    return true;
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
    std::copy(texts, texts + numGlslFiles, textsInUse);
    GlShaderMgr::TakeMessages();
    ProgramsOf(LightingStage::PerPixel) = BuildStage(LightingStage::PerPixel, true);
    UseStage(LightingStage::PerPixel);
    PrepareOtherStagesAfterNextFrame();
}

void PrepareOtherStagesAfterNextFrame() {
    warmUpAsked = true;
    nextWarmUpStep = 0;
    frameDrawnSinceStep = false;
}

void NoteFrameDrawn() {
    frameDrawnSinceStep = true;
}

bool WarmUpPending() {
    return warmUpAsked && nextWarmUpStep < warmUpSteps;
}

void PrepareOtherStages(void (*drawScene)(), std::initializer_list<WarmUpStep> laterSteps) {
    warmUpSteps = kStageSteps + static_cast<int>(laterSteps.size());
    // Steps with nothing to do (a stage in use or that does not build, a probe already made)
    // take no frame: the next one is taken in the same call.
    while (frameDrawnSinceStep && WarmUpPending()) {
        const int step = nextWarmUpStep++;
        const bool worked = step < kStageSteps ? PrepareStageProgram(step, drawScene)
                                               : laterSteps.begin()[step - kStageSteps]();
        if (worked) {
            frameDrawnSinceStep = false;
        }
    }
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

const std::vector<GlslDiagnostic>& LastRebuildDiagnostics() {
    return rebuildDiagnostics;
}

const std::string& GlslTextInUse(int file) {
    PH_ASSERT("ShaderPrograms", 0 <= file && file < numGlslFiles);
    return textsInUse[file];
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
