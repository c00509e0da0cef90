// The demo's shader programs: a textured and a procedural program for each lighting stage,
// built by the shader manager from the blocks of the two GLSL files; the pair of the shading
// model in use, which the drawing finds in texturedProgram and proceduralProgram; and their
// rebuild from the files edited while the demo runs.
#pragma once

#include <GL/glew.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/scene/ShadingModels.h"
#include "shader/GlslLineMap.h"

// The GLSL files in the working directory, in the order they are read.
constexpr int numGlslFiles = 2;
extern const char* const glslFiles[numGlslFiles];  // "Lumora.glsl", "MyShadersDemo.glsl"

// One stage's shaders and programs; 0 for each one not (or not yet) built.
struct StagePrograms {
    GLuint vertexShader = 0;  // shared by both programs
    // The vertex shader is compiled from one block: the block store keeps it with the block
    // and hands it out again, so it goes with the store, not with these programs.
    bool vertexShaderOfStore = false;
    GLuint texturedShader = 0;    // fragment shader of the textured program
    GLuint proceduralShader = 0;  // fragment shader of the procedural program
    GLuint textured = 0;
    GLuint procedural = 0;
    bool Linked() const { return textured != 0 && procedural != 0; }
};

// At set-up: reads the two files, builds and registers the per-pixel programs (the textured
// one first: its registration creates the uniform buffer and learns its layout) and puts
// them in use. The other stage's programs are built after the first frame (PrepareOtherStages),
// or, when they do not build then, when a shading model first needs them.
void BuildStartPrograms();

// The warm-up: every program the demo may draw and has not drawn yet, made ready between
// frames so that its first use does not wait. A driver makes a program's code at its first
// draw (Mesa's llvmpipe takes a tenth of a second or more per program with an empty shader
// cache), not at its link, so each is drawn once, where the next frame's clear hides it.
// Asked for (PrepareOtherStagesAfterNextFrame) by the set-up and by each rebuild that
// succeeded; NoteFrameDrawn, at the end of each frame, lets the next step be taken, so that a
// step never delays the frame that puts the new programs in use, and no frame waits for more
// than one step.
// PrepareOtherStages takes one step that has work to do, in this order: the textured, then the
// procedural program of each stage not in use (the stage built, without a word, at the first;
// one that does not build stays unbuilt, and says why when a model chooses it, as it always
// has), each drawing `drawScene` with the in-use stage's other program and the projection;
// then each of `laterSteps` in turn (the probe's pass and arrows), each of which makes its
// programs out of sight and says whether it had work to do. Then the model in use is in use
// again, with the projection and currentTimeLocation it had. Nothing is done when no step is
// due; WarmUpPending is true until every step has been taken.
using WarmUpStep = bool (*)();
void PrepareOtherStagesAfterNextFrame();
void NoteFrameDrawn();
void PrepareOtherStages(void (*drawScene)(), std::initializer_list<WarmUpStep> laterSteps);
bool WarmUpPending();

// Puts shading model `model` in use: its stage's programs, built now if need be, with the
// projection and currentTimeLocation, and its highlight vector written to "phGlobal". False
// when its programs cannot be built (the manager has said why); the model in use then stays.
bool SelectShadingModel(int model);

// Rebuilds the programs of both stages from the two files' texts, given (as an editor holds
// them) or read from the working directory, through the shader manager, and learns Lumora's
// layout from them again. On success the new programs replace the old ones from the next
// frame on, the lighting is written again, and one line on standard output says so. On any
// failure the manager's messages have been printed, as at start, and the programs in use
// stay: one more line on standard error says that.
// A rebuild reads each file whole, and no file of more than GlShaderMgr::maxSourceBytes; the
// blocks of the programs drawn stay in the manager's store until a rebuild succeeds. A line of
// the compiler's log is printed once more at the file's line ("Lumora.glsl:254: 0:166(22):
// error: ..."), and a block with no name is a fault of its file.
bool RebuildPrograms(const std::string& lumoraText, const std::string& shadersDemoText);
bool RebuildProgramsFromFiles();

// What the last rebuild said when it failed, for a window to show: first its outcome ("Shader
// programs not rebuilt: ..."), then each message at the line of a file it names where it
// names one (GlslLineMap::Locate); empty at start and after a rebuild that succeeded.
const std::vector<GlslDiagnostic>& LastRebuildDiagnostics();
// The texts the programs in use were built from: those read at start, or the last rebuild's
// that succeeded; file `file` in glslFiles order.
const std::string& GlslTextInUse(int file);
// Where the blocks of the texts read last (at start or by the last rebuild) are in the files.
const GlslLineMap& GlslLineMapOfLastRead();

// Called between frames: a few times a second, looks whether the two files have changed and
// rebuilds the programs when they have (GlslWatcher.h says what counts as a change).
void RebuildProgramsIfGlslChanged();
// F5: rebuilds from the files now, changed or not.
void ForceProgramRebuild();
