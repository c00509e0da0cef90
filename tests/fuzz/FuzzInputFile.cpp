// The scratch file of a fuzzing process.
#include "tests/fuzz/FuzzInputFile.h"

#include <stdlib.h>  // mkstemps
#include <unistd.h>  // close, unlink

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Creates the scratch file under a unique name, keeps only its path, and reopens it by that path
// for every Write until the destructor unlinks it.
FuzzInputFile::FuzzInputFile(const char* suffix) {
    const char* dir = std::getenv("TMPDIR");
    const std::string suffixText = suffix;
    std::string pattern = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") +
                          "/phong-fuzz-XXXXXX" + suffixText;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // The suffix length tells mkstemps where the six X it replaces end.
    const int fd = mkstemps(name.data(), static_cast<int>(suffixText.size()));
    if (fd < 0) {
        std::perror("FuzzInputFile: mkstemps");
        std::abort();
    }
    close(fd);
    path_ = name.data();
}

FuzzInputFile::~FuzzInputFile() {
    unlink(path_.c_str());
}

void FuzzInputFile::Write(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    // fclose belongs to the check because buffered bytes may fail only when flushed; an empty
    // input passes, as 0 bytes written equals size.
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror("FuzzInputFile: writing the input");
        std::abort();
    }
}
