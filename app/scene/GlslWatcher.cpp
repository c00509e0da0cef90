// GlslWatcher: the files' status and what a change of it means.
#include "app/scene/GlslWatcher.h"

#include <fcntl.h>  // open: whether the reader will be let in
#include <sys/stat.h>
#include <unistd.h>  // close

#include <cerrno>
#include <cstring>  // strerror: the reason, in the system's words

namespace {

const char kOrigin[] = "GlslWatcher: ";
const char kProgramsStay[] = "; the programs drawn stay as they are.\n";

}  // namespace

bool GlslWatcher::Status::operator==(const Status& other) const {
    return kind == other.kind && error == other.error && modifiedSeconds == other.modifiedSeconds &&
           modifiedNanoseconds == other.modifiedNanoseconds && size == other.size &&
           inode == other.inode;
}

GlslWatcher::Status GlslWatcher::StatusOf(const std::string& path) {
    Status status;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // Gone, or some name on the way is no folder; anything else (a folder on the way that
        // may not be searched) leaves the file there, out of reach.
        const int error = errno;
        status.kind = error == ENOENT || error == ENOTDIR ? Kind::Missing
                      : error == ELOOP                    ? Kind::Loop
                                                          : Kind::Unreadable;
        status.error = status.kind == Kind::Unreadable ? error : 0;
        return status;
    }
    if (S_ISDIR(info.st_mode)) {
        status.kind = Kind::Directory;
    } else if (!S_ISREG(info.st_mode)) {
        status.kind = Kind::Other;
    } else {
        // Opened as its reader opens it: a file that may not be read is no file to read.
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            status.kind = Kind::Unreadable;
            status.error = errno;
            return status;
        }
        close(fd);
        status.kind = Kind::Regular;
        status.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
        status.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
        status.size = static_cast<std::int64_t>(info.st_size);
        status.inode = info.st_ino;
    }
    return status;
}

void GlslWatcher::Watch(const std::vector<std::string>& paths) {
    paths_ = paths;
    Acknowledge();
}

void GlslWatcher::Acknowledge() {
    seen_.clear();
    for (const std::string& path : paths_) {
        seen_.push_back(StatusOf(path));
    }
    read_ = seen_;
}

GlslWatcher::Findings GlslWatcher::Check() {
    Findings findings;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        const Status now = StatusOf(paths_[i]);
        const Status& before = seen_[i];
        if (now.kind == Kind::Regular) {
            if (now == before && !(now == read_[i])) {
                findings.changed = true;  // edited, and still since the last look
            }
        } else if (now.kind != before.kind || now.error != before.error) {
            findings.messages += kOrigin + paths_[i];
            switch (now.kind) {
                case Kind::Missing: findings.messages += " has gone"; break;
                case Kind::Loop: findings.messages += " is a loop of symbolic links"; break;
                case Kind::Unreadable:
                    findings.messages +=
                        std::string(" cannot be read: ") + std::strerror(now.error);
                    break;
                case Kind::Directory: findings.messages += " is a directory, not a file"; break;
                default: findings.messages += " is not a regular file"; break;
            }
            findings.messages += kProgramsStay;
        }
        seen_[i] = now;
    }
    if (findings.changed) {
        read_ = seen_;  // the files are read now, every one as it is
    }
    return findings;
}
