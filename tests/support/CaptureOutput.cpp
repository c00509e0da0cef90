// Output capture through temporary files swapped in for descriptors 1 and 2.
#include "support/CaptureOutput.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace {

// Redirects one descriptor into a temporary file until Finish() returns what was written.
class Redirect {
  public:
    explicit Redirect(int fd) : fd_(fd), file_(std::tmpfile()), saved_(dup(fd)) {
        dup2(fileno(file_), fd_);
    }
    std::string Finish() {
        dup2(saved_, fd_);
        close(saved_);
        std::string text;
        std::rewind(file_);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
            text.append(buffer, n);
        }
        std::fclose(file_);
        return text;
    }

  private:
    int fd_;
    std::FILE* file_;
    int saved_;
};

void FlushAll() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

}  // namespace

CapturedOutput CaptureOutput(const std::function<void()>& call) {
    FlushAll();
    Redirect out(STDOUT_FILENO);
    Redirect err(STDERR_FILENO);
    call();
    FlushAll();
    CapturedOutput result;
    result.err = err.Finish();
    result.out = out.Finish();
    return result;
}
