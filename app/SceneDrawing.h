// Drawing one frame of the scene.
//
// Every draw takes its state from what is current: the program, the uniform locations in
// modelviewLocation and applyTextureLocation, the texture bound on unit 0 and the material
// last sent as vertex attributes 3 to 8.
#pragma once

// Small unlit spheres in the diffuse colour of each enabled point light. Uses the program
// current on entry (the frame loop leaves proceduralProgram with texturing off).
void DrawLightMarkers();

// The floor and back wall, then (unless hideObjects) the surface of revolution, the two
// spheres and the cylinder.
void DrawScene();

// The surface of revolution: meshResolution triangle strips fanning out from its apex.
void DrawSurface();
