// Drawing one frame of the scene.
//
// Every draw takes its state from what is current: the program, the uniform locations in
// modelviewLocation and applyTextureLocation, the texture bound on unit 0 and the material
// last sent as vertex attributes 3 to 8.
#pragma once

#include "lighting/Lumora.h"
#include "math/LinearR4.h"

// The parts of the scene, as the probe names what it finds under a pixel; 0 is none.
enum class SceneObject : int {
    None = 0,
    Floor,
    Wall,
    Surface,
    LeftSphere,
    RightSphere,
    CylinderSide,
    CylinderCaps,
    Marker0,  // the markers of lights 0 to 2 follow in order
};
constexpr int numSceneObjects = static_cast<int>(SceneObject::Marker0) + 3;  // 3 point lights

// When set, called before each part is drawn, with its model-view matrix and its material, the
// program it is drawn with current. Null but while the probe draws its own pass (ProbePass.h),
// so the frame's drawing is that of the scene alone.
extern void (*sceneObjectObserver)(SceneObject object, const Matrix4& modelview,
                                   const PhongMaterial& material);

// Small unlit spheres in the diffuse colour of each enabled point light. Uses the program
// current on entry (the frame loop leaves proceduralProgram with texturing off).
void DrawLightMarkers();

// The floor and back wall, then (unless hideObjects) the surface of revolution, the two
// spheres and the cylinder.
void DrawScene();

// The surface of revolution: meshResolution triangle strips fanning out from its apex.
void DrawSurface();
