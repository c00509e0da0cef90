// FuzzInputFile: one scratch file per fuzzing process, rewritten with every input, because
// both readers take a file name rather than bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInputFile {
  public:
    // Picks a fresh name in $TMPDIR (or /tmp) ending with `suffix`; the file is made at once.
    explicit FuzzInputFile(const char* suffix);
    ~FuzzInputFile();
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    // Replaces the file's contents with the bytes given; aborts when the file cannot be
    // written, since every later verdict would be about the wrong bytes.
    void Write(const std::uint8_t* data, std::size_t size);
    const char* Path() const { return path_.c_str(); }

  private:
    std::string path_;
};
