// Offsets into a bound OpenGL buffer, in the form the GL calls take them.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::uintptr_t

// Where an attribute or a draw starts inside the bound buffer: OpenGL takes that byte count in
// place of a pointer (glVertexAttribPointer, glDrawElements). Always bytes: a count of floats
// or of indices is multiplied out by the caller, where its element size is known.
inline const void* ByteOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}
