// Opening an input file that must be a regular file (a BMP image, a GLSL source file).
#pragma once

#include <fcntl.h>     // open with O_NONBLOCK
#include <sys/stat.h>  // fstat
#include <unistd.h>    // close

#include <cstdint>

// Opens `filename` for reading and returns its descriptor and size, or -1 for anything but
// a regular file. A named pipe would block the open until some writer came, and a directory
// or a device is no input file, so all of those count as files that cannot be opened. The
// open never waits (O_NONBLOCK; reading a regular file is unaffected by it).
inline int OpenRegularFile(const char* filename, std::uint64_t& size) {
    const int fd = open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return fd;
}
