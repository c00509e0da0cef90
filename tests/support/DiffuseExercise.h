// DiffuseExercise: an exercise made by a test, and the Lumora.glsl a student might hand in for
// it. The task is the diffuse term of calcPhongLighting: the start leaves it out, and the
// demo's own Lumora.glsl is what passes. The variants are the shipped file with one fault.
#pragma once

#include <string>

// The folder "NAME/01-diffuse" made in the current directory with "exercise.toml" and
// "start.glsl"; its path.
std::string MakeDiffuseExercise(const std::string& name);

// The kinds of Lumora.glsl a class hands in.
enum class LumoraVariant {
    kGood,     // the shipped file: the reference
    kWrong,    // |n.l| for max(n.l, 0): the unlit sides lit too
    kBroken,   // a semicolon missing: does not compile
    kLooping,  // a loop in the lighting that a time limit must end (llvmpipe caps each loop
               // at 65535 rounds, so a bare while (true) ends; this one's rounds are long)
};

// The text of Lumora.glsl for `variant`, from the run directory's own.
std::string LumoraText(LumoraVariant variant);

// Every file below `folder` with its size, time and bytes, as one text: two calls that give the
// same text saw the same files.
std::string FolderSnapshot(const std::string& folder);
