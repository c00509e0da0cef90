// The demo's global state: plain variables that live for the whole run.
//
// Only the program's one thread touches them: the frame loop, and the keyboard and
// framebuffer-size callbacks, which run inside the loop's event wait, between frames.
#pragma once

#include <GL/glew.h>

#include "app/scene/Camera.h"
#include "app/scene/ShaderPrograms.h"
#include "math/LinearR4.h"

// --- Window ------------------------------------------------------------------------------
extern int windowWidth;   // framebuffer width in pixels; never 0
extern int windowHeight;  // framebuffer height in pixels; never 0

// --- Animation ---------------------------------------------------------------------------
extern double animationClock;  // in [0, 1); sent to the shaders as "currentTime"
extern double animationStep;   // added to the clock each frame; F scales it by sqrt(2)^(+-1)
extern bool runAnimation;      // r/R: when false, the clock stands still

// --- Toggles -----------------------------------------------------------------------------
extern bool wireframeMode;  // w/W: draw lines instead of filled polygons
extern bool cullBackFaces;  // c/C: cull back faces
extern bool hideObjects;    // q/Q: draw only the floor and the back wall
extern int meshResolution;  // M/m: 3 to 80, resolution of the re-meshable objects
// meshResolution and the re-meshable objects' counts at start
constexpr int startMeshResolution = 4;

// --- Camera ------------------------------------------------------------------------------
extern double cameraAzimuth;    // radians around the vertical axis, wraps within [-pi, pi]
extern double cameraElevation;  // radians above the horizontal, within +-(pi/2 - 0.05)
extern double cameraZoom;       // added to the camera distance and the near plane, -15 to 50
extern Matrix4 viewMatrix;      // world to eye coordinates
extern Matrix4 projMatrix;      // eye to clip coordinates

// --- Programs and uniform locations ------------------------------------------------------
extern GLuint texturedProgram;      // fragment shader ends with "applyTextureMap"
extern GLuint proceduralProgram;    // fragment shader ends with "MyProcTextureDemo"
extern GLint currentTimeLocation;   // "currentTime" in proceduralProgram
extern GLint modelviewLocation;     // "modelviewMatrix" in the program made current last
extern GLint applyTextureLocation;  // "applyTexture" in that same program

// --- Parameter panel (desktop) -----------------------------------------------------------
extern bool panelShown;          // Tab: the parameter panel over the picture
extern bool panelHoldsKeyboard;  // a field of the shown panel is being typed into or dragged

// --- Exercise (desktop: PhongExercise) ----------------------------------------------------
extern bool exerciseOn;               // an exercise is on: its keys act, and the banner names them
extern bool exerciseCheckAsked;       // K: a check asked for, which the frame loop runs next
extern bool exerciseDifferenceShown;  // L: the last check's difference picture over the picture

// --- Probe (Probe.h) ---------------------------------------------------------------------
extern bool probeOn;      // P: the lighting equation evaluated at one pixel, off at start
extern PicturePoint probePoint;  // where it reads; the picture's centre until it is placed
extern int probeFigureLight;     // whose figure it draws (ProbeFigure.h); -1: the strongest

// --- Shading models and their programs -------------------------------------------------
// texturedProgram and proceduralProgram above are the pair of the model in use.
extern int shadingModel;  // G: index into shadingModels (ShadingModels.h); 0 at start
extern StagePrograms stagePrograms[numLightingStages];  // by LightingStage; 0 until built

// --- Split view (SplitView.h) ------------------------------------------------------------
extern bool splitOn;          // X: the picture cut in two, a second model right; off at start
extern int splitRightModel;   // the model right of the divider; shadingModel draws the left
extern double splitDivider;   // [ and ]: the divider's place, 0 to 1 of the width from the left
extern bool splitDividerHeld;  // the divider is being dragged, and drawn brighter meanwhile
