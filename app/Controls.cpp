// Keyboard and framebuffer-size controls.
//
// Every command finishes its effect before the callback returns: a camera key recomputes
// the view, the projection and the eye-space lights; a lighting key rewrites "phGlobal";
// a light key rewrites the lights. Only the sphere, cylinder and torus defer their rebuild
// to their next draw. Which key does what is the key table's (KeyTable.cpp). A key that
// changes a parameter table entry writes it through the table (SetParameter), which has each
// effect in one place, and steps it within the entry's range, which is the key's limit. F is
// the exception: its step has no limit, the table's slider has one.
#include "app/Controls.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/scene/Camera.h"
#include "app/scene/DemoGlobals.h"
#include "app/KeyTable.h"
#include "app/ParameterTable.h"
#include "app/probe/Probe.h"
#include "app/scene/ShaderPrograms.h"
#include "app/scene/ShadingModels.h"
#include "app/scene/SplitView.h"
#include "common/Assert.h"

namespace {

void Toggle(bool& flag) {
    flag = !flag;
}

// The entry that `key` drives.
int EntryOf(const KeyBinding& key) {
    const int index = key.parameter != nullptr ? FindParameter(key.parameter) : -1;
    PH_ASSERT("Controls", index >= 0);
    return index;
}

// A switch of the parameter table turned over, with its effect.
void ToggleEntry(int index) {
    SetParameter(index, {{GetParameterValue(index).v[0] != 0.0 ? 0.0 : 1.0}});
}

// The entry's value one step in `direction` (+1 or -1), stopping at either end of its range.
// It is written even when it stays at its limit, so M still remeshes at 80.
void StepEntry(int index, int direction) {
    const ParameterInfo& info = GetParameterInfo(index);
    const double stepped = GetParameterValue(index).v[0] + direction * info.step;
    SetParameter(index, {{std::clamp(stepped, info.range.minimum, info.range.maximum)}});
}

// The same step wrapped once into the range instead (the azimuth, from pi to -pi).
void TurnEntry(int index, int direction) {
    const ParameterInfo& info = GetParameterInfo(index);
    const double width = info.range.maximum - info.range.minimum;
    double turned = GetParameterValue(index).v[0] + direction * info.step;
    if (turned > info.range.maximum) {
        turned -= width;
    } else if (turned < info.range.minimum) {
        turned += width;
    }
    SetParameter(index, {{turned}});
}

// G: the next shading model, written through the parameter table as the panels write it, and
// which one it is on standard output. A model whose programs do not build is refused there,
// in one line on standard error, and the model in use stays.
void NextShadingModelKey(int index) {
    const ParameterValue next{{static_cast<double>(NextShadingModel(shadingModel))}};
    if (SetParameter(index, next).accepted) {
        std::printf("%s\n", shadingModels[shadingModel].name);
        std::fflush(stdout);
    }
}

// X: the split view on or off.
void ToggleSplitView() {
    SetParameterMember(splitOn, !splitOn);
}

// [ and ]: the divider moved to the next twentieth on its left (-1) or right (+1), computed as
// a whole number of twentieths so that a link shows 0.6 and not 0.6000000000000001.
void StepSplitDivider(int direction) {
    const double at = splitDivider * splitDividerSteps;
    const double next = direction > 0 ? std::floor(at) + 1.0 : std::ceil(at) - 1.0;
    SetParameterMember(splitDivider, std::clamp(next / splitDividerSteps, 0.0, 1.0));
}

void Run(const KeyBinding& key, GLFWwindow* window) {
    switch (key.action) {
        case KeyAction::kToggle: ToggleEntry(EntryOf(key)); break;
        case KeyAction::kStepUp: StepEntry(EntryOf(key), +1); break;
        case KeyAction::kStepDown: StepEntry(EntryOf(key), -1); break;
        case KeyAction::kTurnUp: TurnEntry(EntryOf(key), +1); break;
        case KeyAction::kTurnDown: TurnEntry(EntryOf(key), -1); break;
        case KeyAction::kFaster: animationStep *= std::sqrt(2.0); break;
        case KeyAction::kSlower: animationStep *= std::sqrt(0.5); break;
        case KeyAction::kNextShadingModel: NextShadingModelKey(EntryOf(key)); break;
        case KeyAction::kClose: glfwSetWindowShouldClose(window, GLFW_TRUE); break;
        case KeyAction::kPanel: Toggle(panelShown); break;
        case KeyAction::kProbe: ToggleProbe(); break;
        case KeyAction::kRebuild: ForceProgramRebuild(); break;
        case KeyAction::kSplit: ToggleSplitView(); break;
        case KeyAction::kDividerLeft: StepSplitDivider(-1); break;
        case KeyAction::kDividerRight: StepSplitDivider(+1); break;
        case KeyAction::kCheckExercise: exerciseCheckAsked = true; break;
        case KeyAction::kShowDifference: Toggle(exerciseDifferenceShown); break;
    }
}

}  // namespace

void OnKey(GLFWwindow* window, int key, int /*scancode*/, int action, int mods) {
    if (action == GLFW_RELEASE) {
        return;  // press and repeat alike: a held key repeats its command
    }
    if (panelHoldsKeyboard) {
        return;  // the keys are being typed into a field of the parameter panel
    }
    if (const KeyBinding* binding = FindKey(key, mods, exerciseOn)) {
        Run(*binding, window);
    }  // any other key does nothing
}

void OnFramebufferSize(GLFWwindow* /*window*/, int width, int height) {
    glViewport(0, 0, width, height);  // as reported, zero included
    // A minimised window reports 0; the projection needs a finite aspect.
    windowWidth = width == 0 ? 1 : width;
    windowHeight = height == 0 ? 1 : height;
    ComputeProjection();
}
