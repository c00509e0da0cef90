// The scratch bytes of a uniform block and the encodings of its members.
#include "lighting/UniformBlockScratch.h"

#include <cstring>  // std::memcpy

UniformBlockScratch::UniformBlockScratch(int size)
    : bytes_(size > 0 ? static_cast<std::size_t>(size) : 0u, 0u) {}

void UniformBlockScratch::PutVector3(int offset, const Vector3& v) {
    float xyz[3];
    v.CopyToFloats(xyz);
    Put(offset, xyz, sizeof xyz);
}

void UniformBlockScratch::PutInt(int offset, int value) {
    const std::int32_t word = value;
    Put(offset, &word, sizeof word);
}

void UniformBlockScratch::PutBool(int offset, bool value) {
    // GLSL reads any non-zero word as true; all bits set is the form the shaders' own
    // booleans take, so a true flag looks the same whichever way it is inspected.
    const std::uint32_t word = value ? 0xFFFFFFFFu : 0u;
    Put(offset, &word, sizeof word);
}

void UniformBlockScratch::PutFloat(int offset, float value) {
    Put(offset, &value, sizeof value);
}

void UniformBlockScratch::Put(int offset, const void* source, int length) {
    // In 64 bits, so that an offset near INT_MAX cannot wrap round and pass the check.
    const long long first = offset;
    const long long end = first + length;
    if (first < 0 || end > static_cast<long long>(bytes_.size())) {
        return;
    }
    std::memcpy(bytes_.data() + first, source, static_cast<std::size_t>(length));
}
