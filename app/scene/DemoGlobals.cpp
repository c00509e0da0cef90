// Initial values of the demo's global state.
#include "app/scene/DemoGlobals.h"

// Defines the state shared by the frame loop, the callbacks and the drawing code, with the values
// it holds before the first frame. 800 by 600 is exactly 4:3, so OrbitProjectionMatrix starts with
// r = 1 and the plain 8 by 6 half-extents.
int windowWidth = 800;
int windowHeight = 600;

double animationClock = 0.0;
double animationStep = 0.01;
bool runAnimation = true;

bool wireframeMode = false;
bool cullBackFaces = true;
bool hideObjects = false;
int meshResolution = startMeshResolution;

double cameraAzimuth = 0.0;
double cameraElevation = 0.25;
double cameraZoom = 0.0;
Matrix4 viewMatrix;
Matrix4 projMatrix;

// Zero is never a program's name, so glIsProgram fails for it and ComputeProjection skips the
// upload until a program is built.
GLuint texturedProgram = 0;
GLuint proceduralProgram = 0;
GLint currentTimeLocation = 0;
GLint modelviewLocation = 0;
GLint applyTextureLocation = 0;

bool panelShown = false;
bool panelHoldsKeyboard = false;
bool exerciseOn = false;
bool exerciseCheckAsked = false;
bool exerciseDifferenceShown = false;

bool probeOn = false;
PicturePoint probePoint;
int probeFigureLight = -1;

int shadingModel = 0;
StagePrograms stagePrograms[numLightingStages];

bool splitOn = false;
int splitRightModel = 2;  // per vertex, reflection vector: Gouraud beside Phong
double splitDivider = 0.5;
bool splitDividerHeld = false;
