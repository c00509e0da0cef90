// UniformBlockScratch: the bytes of one uniform block (or one array element) being assembled
// before a single upload, with the block's member encodings.
//
// Member offsets come from the driver and are trusted only as far as they fit: a member whose
// bytes would not lie wholly inside the block is left out, so a bad layout can never make a
// write run outside the scratch bytes. Bytes that belong to no member stay zero.
#pragma once

#include <cstdint>
#include <vector>

#include "math/LinearR4.h"

class UniformBlockScratch {
  public:
    // A block of `size` zero bytes; a size of 0 or less gives an empty block.
    explicit UniformBlockScratch(int size);

    // vec3: three consecutive 32-bit floats, each the nearest float to the double.
    void PutVector3(int offset, const Vector3& v);
    // int: one 32-bit signed integer.
    void PutInt(int offset, int value);
    // bool: one 32-bit word, all bits set for true (never 1), 0 for false.
    void PutBool(int offset, bool value);
    // float: one 32-bit float.
    void PutFloat(int offset, float value);

    const std::uint8_t* Data() const { return bytes_.data(); }
    int Size() const { return static_cast<int>(bytes_.size()); }

  private:
    // Copies `length` bytes to `offset` when all of them lie inside the block.
    void Put(int offset, const void* source, int length);

    std::vector<std::uint8_t> bytes_;
};
