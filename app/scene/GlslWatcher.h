// GlslWatcher: notices that files have been edited, by looking at their status (stat) a few
// times a second, without OpenGL, so that its rules can be tested on real files alone.
//
// A file counts as changed when it is a regular file whose modification time, size or inode
// differs from what was last read (an editor that saves by renaming a new file over the old
// one changes the inode, a quick rewrite at least the size), or when it has become a regular
// file again; and it is found changed only once it has stopped changing, at the first look
// that sees it as the look before did. A file truncated and then written, or written in
// several pieces, is so read once, whole, not half-written. A file that is missing, a loop of
// symbolic links, a directory or anything else but a regular file (a pipe, a device) is not
// read, nor one that is there but cannot be read (no permission to the file or to a folder on
// its way, said with the system's reason); the watcher says so once, when it becomes so, and
// not at every look after.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class GlslWatcher {
  public:
    // What one look at the files found.
    struct Findings {
        bool changed = false;  // some file was edited: time to read the files again
        std::string messages;  // one line for each file that has just become unreadable
    };

    // Watches `paths` from now on: their present status is the baseline, reported on by no
    // message (whoever reads the files reports what is wrong with them).
    void Watch(const std::vector<std::string>& paths);
    // Looks at every file once. Looks are meant to be some time apart (a quarter of a
    // second): a file that has not changed between two is taken as saved.
    Findings Check();
    // Takes the files' present status as seen, without a finding: after they were read
    // for another reason (a forced rebuild).
    void Acknowledge();

  private:
    enum class Kind { Missing, Loop, Unreadable, Directory, Other, Regular };
    struct Status {
        Kind kind = Kind::Missing;
        int error = 0;  // Unreadable: what stat or open said (errno)
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        std::int64_t size = 0;
        ino_t inode = 0;
        bool operator==(const Status& other) const;
    };
    static Status StatusOf(const std::string& path);

    std::vector<std::string> paths_;
    std::vector<Status> seen_;  // what the last look saw, one per path
    std::vector<Status> read_;  // what the files were when last found changed or acknowledged
};
