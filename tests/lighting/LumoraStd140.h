// The std140 layout of the two lighting blocks as the shaders declare them (members in record
// order), worked out by hand for the tests, and the check that Lumora learnt it.
//
// std140: a scalar (bool, int, float) takes 4 bytes aligned to 4; a vec3 takes 12 bytes
// aligned to 16, so a scalar may follow in its last 4 bytes; a struct is aligned to 16 and
// its size rounded up to 16, which is also the array stride.
#pragma once

#include <gtest/gtest.h>

#include "lighting/Lumora.h"

namespace std140 {

// "phGlobal", in the order of phGlobalNames.
constexpr int kGlobalOffsets[8] = {
    0,   // vec3 GlobalAmbientColor: bytes 0..11
    12,  // int NumLights: fills the vec3's last 4 bytes
    16,  // bool LocalViewer
    20,  // bool EnableEmissive
    24,  // bool EnableDiffuse
    28,  // bool EnableAmbient
    32,  // bool EnableSpecular
    36,  // bool UseHalfwayVector: ends at byte 40
};
constexpr int kGlobalBlockSize = 48;  // the members end at 40; the block is padded to 16

// One element of "Lights", in the order of phLightNames, and the element stride.
constexpr int kLightOffsets[14] = {
    0,  4,   8,   12,   // IsEnabled, IsAttenuated, IsSpotLight, IsDirectional
    16,                 // vec3 Position
    32,                 // vec3 AmbientColor
    48,                 // vec3 DiffuseColor
    64,                 // vec3 SpecularColor
    80,                 // vec3 SpotDirection: bytes 80..91
    92,                 // float SpotCosCutoff: in SpotDirection's last 4 bytes
    96, 100, 104, 108,  // SpotExponent, Constant-, Linear-, QuadraticAttenuation: end at 112
};
constexpr int kLightStride = 112;  // 112 is already a multiple of 16
constexpr int kLightArraySize = 8 * kLightStride;

// Expects the sizes, the stride and every member offset that Lumora learnt to be these.
inline void ExpectLearnt(const PhUniformBufferState& state) {
    EXPECT_EQ(state.phGlobalBlockSize, kGlobalBlockSize);
    EXPECT_EQ(state.phLightArrayBlockSize, kLightArraySize);
    EXPECT_EQ(state.phLightStride, kLightStride);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(state.phGlobalOffsets[i], kGlobalOffsets[i]) << "global member " << i;
    }
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(state.phLightOffsets[i], kLightOffsets[i]) << "light member " << i;
    }
    EXPECT_EQ(state.phLightOffsets[14], kLightStride);  // "Lights[1].IsEnabled"
}

}  // namespace std140
