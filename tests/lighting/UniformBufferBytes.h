// Reading the lighting uniform buffer back, and the member encodings in its bytes.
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
