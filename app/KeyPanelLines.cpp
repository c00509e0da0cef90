// The panel of keys: which entry each line shows, and its keys (Controls.cpp acts on them).
#include "app/KeyPanelLines.h"

#include <GLFW/glfw3.h>

#include "app/ParameterTable.h"

// Builds the fixed list that ties keys to parameter table entries, with the way each value is
// written out. The formats are set up first as small values and copied into the lines, so several
// lines can share one. The list is made at the first call and kept for the life of the program;
// later calls return the same vector, so references to it stay good. The first string of a line
// has to match a name in the parameter table exactly. Where two keys share a line, the order of
// the braces is the order of the keys, and an upper-case letter is the same key code as the
// lower-case one with the shift modifier added: M and m are both GLFW_KEY_M.
const std::vector<KeyPanelLine>& KeyPanelLines() {
    PanelShown onOff;
    PanelShown shownHidden;
    shownHidden.on = "hidden";
    shownHidden.off = "shown";
    shownHidden.greyedWhenOn = true;
    PanelShown runningStopped;
    runningStopped.on = "running";
    runningStopped.off = "stopped";
    PanelShown whole;
    PanelShown threeSignificant;
    threeSignificant.significantDigits = 3;
    PanelShown twoDigits;
    twoDigits.digits = 2;
    PanelShown signedOneDigit;
    signedOneDigit.digits = 1;
    signedOneDigit.sign = true;
    const int shift = GLFW_MOD_SHIFT;
    static const std::vector<KeyPanelLine> lines = {
        {"terms.emissive", "Emissive light", "emissive", {{"E", GLFW_KEY_E}}, onOff},
        {"terms.ambient", "Ambient light", "ambient", {{"A", GLFW_KEY_A}}, onOff},
        {"terms.diffuse", "Diffuse light", "diffuse", {{"D", GLFW_KEY_D}}, onOff},
        {"terms.specular", "Specular light", "specular", {{"S", GLFW_KEY_S}}, onOff},
        {"view.localViewer", "Local viewer", "localViewer", {{"V", GLFW_KEY_V}}, onOff},
        {"light1.on", nullptr, "light1", {{"1", GLFW_KEY_1}}, onOff},
        {"light2.on", nullptr, "light2", {{"2", GLFW_KEY_2}}, onOff},
        {"light3.on", nullptr, "light3", {{"3", GLFW_KEY_3}}, onOff},
        {"light4.on", nullptr, "light4", {{"4", GLFW_KEY_4}}, onOff},
        {"view.wireframe", "Wireframe", "wireframe", {{"W", GLFW_KEY_W}}, onOff},
        {"view.culling", "Back-face culling", "cullBackFaces", {{"C", GLFW_KEY_C}}, onOff},
        {"view.hideObjects",
         "Objects besides floor and wall",
         "hideObjects",
         {{"Q", GLFW_KEY_Q}},
         shownHidden},
        {"view.meshResolution",
         "Mesh resolution",
         "meshResolution",
         {{"M", GLFW_KEY_M, shift}, {"m", GLFW_KEY_M}},
         whole},
        {"animation.step",
         "Animation step",
         "animationStep",
         {{"F", GLFW_KEY_F, shift}, {"f", GLFW_KEY_F}},
         threeSignificant},
        {"animation.running", "Animation", "runAnimation", {{"R", GLFW_KEY_R}}, runningStopped},
        {shadingModelParameter, "Shading model", "shadingModel", {{"G", GLFW_KEY_G}}, whole},
        {"camera.azimuth",
         "Camera azimuth",
         "cameraAzimuth",
         {{"\u2190", GLFW_KEY_LEFT}, {"\u2192", GLFW_KEY_RIGHT}},
         twoDigits},
        {"camera.elevation",
         "Camera elevation",
         "cameraElevation",
         {{"\u2191", GLFW_KEY_UP}, {"\u2193", GLFW_KEY_DOWN}},
         twoDigits},
        {"camera.zoom",
         "Camera distance",
         "cameraZoom",
         {{"Home", GLFW_KEY_HOME}, {"End", GLFW_KEY_END}},
         signedOneDigit},
    };
    return lines;
}
