// Assertions for programming errors, checked in every build (release and NDEBUG included).
//
// A failed check writes the condition text, the name of the source that made the check
// and its line to standard error, then aborts:
//     Assertion failed: IsAffine(), LinearR4, line 291
// Unlike <cassert>, nothing here depends on NDEBUG: the checks guard against wrong calls,
// which must stop the program in a release build as much as in a debug one.
#pragma once

#include <cstdio>   // std::fprintf, std::fflush
#include <cstdlib>  // std::abort

namespace phong {

// Reports a failed check and stops the program.
[[noreturn]] inline void AssertFailed(const char* condition, const char* source, int line) {
    std::fprintf(stderr, "Assertion failed: %s, %s, line %d\n", condition, source, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace phong

// PH_ASSERT(source, condition): `source` is the module or class name that the report shows,
// such as "LinearR4" or "GlGeomSphere"; the condition text is reported as written.
#define PH_ASSERT(source, condition) \
    ((condition) ? static_cast<void>(0) : ::phong::AssertFailed(#condition, source, __LINE__))
