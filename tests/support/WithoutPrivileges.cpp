// A test's piece run in a child process that is not root.
#include "support/WithoutPrivileges.h"

#include <grp.h>  // setgroups
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const uid_t kNobody = 65534;  // "nobody" and "nogroup" on Debian

// Writes all of `text`, however the pipe splits it.
void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// In the child: gives up root, if it is root; an empty text when done, else why not.
std::string LeaveRoot() {
    if (geteuid() != 0) {
        return "";
    }
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
        return std::string("cannot leave root: ") + std::strerror(errno);
    }
    return geteuid() == 0 ? "still root" : "";
}

}  // namespace

std::string RunWithoutPrivileges(const std::function<std::string()>& body) {
    // Under /tmp, which every user may reach, whatever the folders above the test's own.
    char folder[] = "/tmp/phong-unprivileged-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return std::string("RunWithoutPrivileges: no folder: ") + std::strerror(errno);
    }
    if (geteuid() == 0 && chown(folder, kNobody, kNobody) != 0) {
        return std::string("RunWithoutPrivileges: cannot give the folder away: ") +
               std::strerror(errno);
    }
    int fds[2];
    if (pipe(fds) != 0) {
        return std::string("RunWithoutPrivileges: no pipe: ") + std::strerror(errno);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string failure = LeaveRoot();
        if (failure.empty() && chdir(folder) != 0) {
            failure = std::string("cannot enter the folder: ") + std::strerror(errno);
        }
        WriteAll(fds[1], failure.empty() ? body() : "RunWithoutPrivileges: " + failure);
        _exit(0);  // no exit handlers: they are the test process's
    }
    close(fds[1]);
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n > 0) {
            text.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        text += "RunWithoutPrivileges: the child process did not end well";
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return text;
}
