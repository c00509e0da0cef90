// Opening an input file that must be a regular file (a BMP image, a GLSL source file).
#pragma once

#include <fcntl.h>     // open with O_NONBLOCK
#include <sys/stat.h>  // fstat
#include <unistd.h>    // close

#include <cerrno>
#include <cstdint>
#include <cstring>  // strerror: the reason open gave, in the system's words
#include <string>

// Opens `filename` for reading and returns its descriptor and size, or -1 for anything but
// a regular file, with `why` it is not read: what open said ("Permission denied", "No such
// file or directory"), or what the file is instead ("Is a directory", "Not a regular file").
// A named pipe would block the open until some writer came, and a directory or a device is
// no input file, so all of those count as files that cannot be opened. The open never waits
// (O_NONBLOCK; reading a regular file is unaffected by it).
inline int OpenRegularFile(const char* filename, std::uint64_t& size, std::string& why) {
    const int fd = open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        close(fd);
        return -1;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return fd;
}

// The same, for a reader that gives no reason.
inline int OpenRegularFile(const char* filename, std::uint64_t& size) {
    std::string why;
    return OpenRegularFile(filename, size, why);
}
