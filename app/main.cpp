// Phong Demo: Phong lighting and texture mapping with the shader-based OpenGL pipeline.
#include <fcntl.h>   // open, fcntl
#include <unistd.h>  // dup2, close, the standard descriptor numbers

#include <cerrno>
#include <cstdio>
#include <initializer_list>

#include "app/PhongDemo.h"

namespace {

// Puts /dev/null on each of standard input, output and error that the program was started
// without (`PhongDemo >&-`). Otherwise the next file opened takes the free number: the X
// connection would become descriptor 1, the banner would go into the X socket, and the
// program would hang talking to a server that no longer understands it.
void OpenMissingStandardStreams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {  // lower numbers are open by now, so null == fd
            dup2(null, fd);
            close(null);
        }
    }
}

}  // namespace

int main() {
    OpenMissingStandardStreams();  // before anything opens a file or a connection
    // Standard output may be a pipe or a file (tee, an IDE console, a log), which the C
    // library would fill in large blocks: line by line instead, so that the banner and each
    // error line arrive when printed, in order with standard error, and survive a kill.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    return RunPhongDemo();
}
