// Reading the lighting uniform buffer back, the member encodings in its bytes, and a sample
// light record to find there.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "lighting/Lumora.h"

// How a true flag looks in the buffer.
constexpr std::uint32_t kTrueWord = 0xFFFFFFFFu;

// `size` bytes of Lumora's uniform buffer from byte `offset` on.
inline std::vector<std::uint8_t> ReadUniformBuffer(int offset, int size) {
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    glBindBuffer(GL_UNIFORM_BUFFER, phGetUniformBufferState().phUniformBuffer);
    glGetBufferSubData(GL_UNIFORM_BUFFER, offset, size, bytes.data());
    return bytes;
}

// The whole buffer: both blocks, from byte 0.
inline std::vector<std::uint8_t> ReadWholeUniformBuffer() {
    const PhUniformBufferState state = phGetUniformBufferState();
    return ReadUniformBuffer(0, state.phLightArrayOffset + state.phLightArrayBlockSize);
}

inline std::uint32_t WordAt(const std::vector<std::uint8_t>& bytes, int offset) {
    std::uint32_t word;
    std::memcpy(&word, bytes.data() + offset, sizeof word);
    return word;
}

inline float FloatAt(const std::vector<std::uint8_t>& bytes, int offset) {
    float f;
    std::memcpy(&f, bytes.data() + offset, sizeof f);
    return f;
}

// The three floats of a vec3 member, each the nearest float to the double.
inline void ExpectVector3At(const std::vector<std::uint8_t>& bytes, int offset, const Vector3& v) {
    EXPECT_EQ(FloatAt(bytes, offset), static_cast<float>(v.x)) << "at byte " << offset;
    EXPECT_EQ(FloatAt(bytes, offset + 4), static_cast<float>(v.y)) << "at byte " << offset + 4;
    EXPECT_EQ(FloatAt(bytes, offset + 8), static_cast<float>(v.z)) << "at byte " << offset + 8;
}

// A light whose every field differs from its default, with flags both ways and doubles that
// no float holds exactly.
inline PhongLight SampleLight() {
    PhongLight light;
    light.IsEnabled = true;
    light.IsAttenuated = false;
    light.IsSpotLight = true;
    light.IsDirectional = false;
    light.Position = Vector3(-5.0, 7.0, 0.1);
    light.AmbientColor = Vector3(0.2, 0.3, 0.4);
    light.DiffuseColor = Vector3(0.7, 0.6, 0.2);
    light.SpecularColor = Vector3(0.6, 0.8, 0.9);
    light.SpotDirection = Vector3(0.0, -0.8944271909999159, -0.4472135954999579);
    light.SpotCosCutoff = 0.95f;
    light.SpotExponent = 1.5f;
    light.ConstantAttenuation = 2.0f;
    light.LinearAttenuation = 0.25f;
    light.QuadraticAttenuation = 0.125f;
    return light;
}

// Expects the 14 fields of `light` in `bytes` at `first` plus the offsets of its members,
// given in the record's order: four flag words, five vec3s, five floats written unchanged.
inline void ExpectLightAt(const std::vector<std::uint8_t>& bytes, int first,
                          const int (&offsets)[14], const PhongLight& light) {
    const bool flags[4] = {light.IsEnabled, light.IsAttenuated, light.IsSpotLight,
                           light.IsDirectional};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(WordAt(bytes, first + offsets[i]), flags[i] ? kTrueWord : 0u) << "flag " << i;
    }
    const Vector3 vectors[5] = {light.Position, light.AmbientColor, light.DiffuseColor,
                                light.SpecularColor, light.SpotDirection};
    for (int i = 0; i < 5; ++i) {
        ExpectVector3At(bytes, first + offsets[4 + i], vectors[i]);
    }
    const float scalars[5] = {light.SpotCosCutoff, light.SpotExponent, light.ConstantAttenuation,
                              light.LinearAttenuation, light.QuadraticAttenuation};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(FloatAt(bytes, first + offsets[9 + i]), scalars[i]) << "scalar " << i;
    }
}
