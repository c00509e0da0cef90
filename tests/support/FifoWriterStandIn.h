// A stand-in writer for a named pipe that a file reader under test is handed. Should the
// reader's open wait for a writer, the stand-in opens the write end (never waiting itself),
// so that the open returns and the test fails instead of hanging for good; it counts the
// write ends it opened, and a reader that never waits leaves that count at 0.
#pragma once

#include <fcntl.h>   // open with O_NONBLOCK
#include <unistd.h>  // close

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FifoWriterStandIn {
  public:
    explicit FifoWriterStandIn(std::string path)
        : path_(std::move(path)), thread_([this] { Run(); }) {}
    ~FifoWriterStandIn() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    FifoWriterStandIn(const FifoWriterStandIn&) = delete;
    FifoWriterStandIn& operator=(const FifoWriterStandIn&) = delete;

    // Write ends opened so far: each one means a reader had the pipe open, or waited in its
    // open, at that moment.
    int WriteEndsOpened() const { return opened_; }

  private:
    // Opening the write end without waiting succeeds only while a reader has the pipe open
    // or is waiting in its open; the write end is closed at once, which ends the file. The
    // first try comes late enough that a reader which never waits is long done with the pipe.
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        auto wait = std::chrono::milliseconds(200);
        while (!wake_.wait_for(lock, wait, [this] { return done_; })) {
            const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ++opened_;
                close(fd);
            }
            wait = std::chrono::milliseconds(10);
        }
    }

    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<int> opened_{0};
    std::thread thread_;  // last: starts once the other members exist
};
