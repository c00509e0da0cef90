// GlslWatcher on real files in the test's scratch folder: what counts as a change, that it
// is found once the file has stopped changing, and the one message for a file that can no
// longer be read.
#include "app/scene/GlslWatcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/WithoutPrivileges.h"

namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct WatchCase {
    const char* name;
    std::function<void(const std::string& path)> edit;  // done to the watched file
    bool changed;                                       // once it has stopped changing
    std::string message;                                // what the first look after it says
};

const std::string kStays = "; the programs drawn stay as they are.\n";

const WatchCase watchCases[] = {
    {"untouched", [](const std::string&) {}, false, ""},
    {"rewritten in place", [](const std::string& p) { Write(p, "// edited text\n"); }, true, ""},
    // The same size, and a modification time that may fall in the same clock tick: the new
    // inode shows the editor's save.
    {"replaced by a renamed file of the same size",
     [](const std::string& p) {
         Write(p + ".new", "// the first text\n");
         fs::rename(p + ".new", p);
     },
     true, ""},
    {"removed", [](const std::string& p) { fs::remove(p); }, false,
     "GlslWatcher: watched.glsl has gone" + kStays},
    {"a directory in its place",
     [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
     },
     false, "GlslWatcher: watched.glsl is a directory, not a file" + kStays},
    {"a loop of symbolic links in its place",
     [](const std::string& p) {
         fs::remove(p);
         fs::create_symlink(p + ".loop", p);
         fs::create_symlink(p, p + ".loop");
     },
     false, "GlslWatcher: watched.glsl is a loop of symbolic links" + kStays},
    {"a named pipe in its place",
     [](const std::string& p) {
         fs::remove(p);
         ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
     },
     false, "GlslWatcher: watched.glsl is not a regular file" + kStays},
};

}  // namespace

TEST(GlslWatcher, SeesEachKindOfEditOnceAndReportsAnUnreadableFileOnce) {
    const std::string path = "watched.glsl";
    for (const WatchCase& c : watchCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path);
        fs::remove(path + ".loop");
        Write(path, "// the first text\n");
        GlslWatcher watcher;
        watcher.Watch({"other.glsl", path});  // a file missing from the start says nothing
        c.edit(path);
        const GlslWatcher::Findings first = watcher.Check();
        EXPECT_FALSE(first.changed) << "it may still be being written";
        EXPECT_EQ(first.messages, c.message);
        const GlslWatcher::Findings second = watcher.Check();
        EXPECT_EQ(second.changed, c.changed) << "the same as at the last look";
        EXPECT_EQ(second.messages, "") << "a message is given once";
        EXPECT_FALSE(watcher.Check().changed) << "a change is found once";

        // A regular file again, whatever was there: a change, to be read.
        fs::remove_all(path);
        Write(path, "// the text restored, longer than before\n");
        EXPECT_FALSE(watcher.Check().changed);
        EXPECT_TRUE(watcher.Check().changed);
        EXPECT_FALSE(watcher.Check().changed);
    }
}

TEST(GlslWatcher, AnEditAcknowledgedIsNotFoundAgain) {
    const std::string path = "acknowledged.glsl";
    Write(path, "// the first text\n");
    GlslWatcher watcher;
    watcher.Watch({path});
    Write(path, "// read by a forced rebuild\n");
    watcher.Acknowledge();
    EXPECT_FALSE(watcher.Check().changed);
    fs::remove(path);
    watcher.Acknowledge();  // the rebuild that read it has said it is missing
    EXPECT_EQ(watcher.Check().messages, "");
}

// An editor that empties the file and then writes it, or a program that writes it in pieces:
// between two looks it is still changing, and only the whole file, once still, is read.
TEST(GlslWatcher, AFileIsFoundChangedOnlyOnceItHasStoppedChanging) {
    const std::string path = "pieces.glsl";
    Write(path, "// the first text\n");
    GlslWatcher watcher;
    watcher.Watch({path});
    Write(path, "");  // truncated
    EXPECT_FALSE(watcher.Check().changed);
    std::ofstream(path, std::ios::binary | std::ios::app) << "// the first half,";
    EXPECT_FALSE(watcher.Check().changed);
    std::ofstream(path, std::ios::binary | std::ios::app) << " and the second\n";
    EXPECT_FALSE(watcher.Check().changed);
    EXPECT_TRUE(watcher.Check().changed) << "still since the last look: read now";
    EXPECT_FALSE(watcher.Check().changed);

    // A file that stays empty is read too, and its reader says what is wrong with it.
    Write(path, "");
    EXPECT_FALSE(watcher.Check().changed);
    EXPECT_TRUE(watcher.Check().changed);
}

// A file that is there but out of reach is no file gone: the message says that it cannot be
// read and why, once. Root would read it, so the watcher looks from a process that is not.
TEST(GlslWatcher, TellsAnUnreadableFileFromAMissingOne) {
    const struct {
        const char* label;
        const char* locked;  // made mode 000
    } cases[] = {
        {"the file may not be read", "run/watched.glsl"},
        {"its folder may not be searched (chmod 000 on the run folder)", "run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string messages = RunWithoutPrivileges([&] {
            fs::create_directory("run");
            Write("run/watched.glsl", "// the first text\n");
            GlslWatcher watcher;
            watcher.Watch({"run/watched.glsl"});
            chmod(c.locked, 0);
            std::string seen = watcher.Check().messages;
            seen += watcher.Check().messages;  // said once
            chmod(c.locked, 0700);
            return seen;
        });
        EXPECT_EQ(messages,
                  "GlslWatcher: run/watched.glsl cannot be read: Permission denied" + kStays);
    }
}
