// The key table's exercise keys: K and L act, and the banner names them, only while an
// exercise is on; in the demo they are keys like any other free one.
#include "app/KeyTable.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

TEST(KeyTable, TheExercisesKeysActOnlyWhileAnExerciseIsOn) {
    struct Case {
        int code, mods;
        bool exercise;
        const KeyAction* action;  // nullptr: no key
    };
    static const KeyAction check = KeyAction::kCheckExercise;
    static const KeyAction difference = KeyAction::kShowDifference;
    static const KeyAction probe = KeyAction::kProbe;
    const Case cases[] = {
        {GLFW_KEY_K, 0, false, nullptr},
        {GLFW_KEY_L, GLFW_MOD_SHIFT, false, nullptr},
        {GLFW_KEY_K, 0, true, &check},
        {GLFW_KEY_K, GLFW_MOD_SHIFT, true, &check},
        {GLFW_KEY_L, 0, true, &difference},
        {GLFW_KEY_P, 0, false, &probe},  // the demo's keys stay as they are either way
        {GLFW_KEY_P, 0, true, &probe},
    };
    for (const Case& c : cases) {
        const KeyBinding* key = FindKey(c.code, c.mods, c.exercise);
        SCOPED_TRACE(std::to_string(c.code) + (c.exercise ? " in an exercise" : " in the demo"));
        ASSERT_EQ(key == nullptr, c.action == nullptr);
        if (key != nullptr) {
            EXPECT_EQ(key->action, *c.action);
        }
    }
}

TEST(KeyTable, TheAddedKeysLineNamesTheExercisesKeysWhileOneIsOn) {
    const std::string demo =
        "Press TAB to show or hide the parameter panel, 'G' for the next shading model, "
        "'P' for the probe, F5 to rebuild the shaders from the GLSL files, "
        "'X' to split the view between two shading models, '[' and ']' to move the divider.\n";
    EXPECT_EQ(AddedKeysText(), demo);
    EXPECT_EQ(
        AddedKeysText(true),
        demo.substr(0, demo.size() - 2) +
            ", 'K' to check the exercise, 'L' to show or hide the check's difference picture.\n");
}

}  // namespace
