// The global record's six flags seen both ways: two records whose flags alternate, the second
// the opposite of the first, for the tests that find each flag's word in the uniform buffer.
#pragma once

#include "lighting/Lumora.h"

// A flag of the global record, by its name in block "phGlobal".
struct GlobalFlag {
    const char* name;
    bool PhongGlobal::*member;
};

// In the order of their words in the std140 layout, from byte 16 on.
inline constexpr GlobalFlag kGlobalFlags[6] = {
    {"LocalViewer", &PhongGlobal::LocalViewer},
    {"EnableEmissive", &PhongGlobal::EnableEmissive},
    {"EnableDiffuse", &PhongGlobal::EnableDiffuse},
    {"EnableAmbient", &PhongGlobal::EnableAmbient},
    {"EnableSpecular", &PhongGlobal::EnableSpecular},
    {"UseHalfwayVector", &PhongGlobal::UseHalfwayVector}};

// A record whose flags alternate from `firstFlag` on (LocalViewer is `firstFlag`, EnableEmissive
// its opposite, and so on): the records of true and of false give every flag both ways, and
// no two neighbouring flags alike, so that a word read one flag off is seen.
inline PhongGlobal AlternatingFlags(bool firstFlag) {
    PhongGlobal global;
    bool flag = firstFlag;
    for (const GlobalFlag& f : kGlobalFlags) {
        global.*f.member = flag;
        flag = !flag;
    }
    return global;
}
