// A stand-in writer for a named pipe that a file reader under test is handed: should the
// reader's open wait for a writer, the stand-in opens the write end (never waiting itself),
// so that the open returns and the test fails instead of hanging for good.
#pragma once

#include <fcntl.h>   // open with O_NONBLOCK
#include <unistd.h>  // close

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class FifoWriterStandIn {
  public:
    explicit FifoWriterStandIn(std::string path)
        : path_(std::move(path)), thread_([this] { Run(); }) {}
    ~FifoWriterStandIn() {
        done_ = true;
        thread_.join();
    }
    FifoWriterStandIn(const FifoWriterStandIn&) = delete;
    FifoWriterStandIn& operator=(const FifoWriterStandIn&) = delete;

  private:
    // Opening the write end without waiting succeeds only while a reader has the pipe open
    // or is waiting in its open; the write end is closed at once, which ends the file.
    void Run() {
        while (!done_) {
            const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::string path_;
    std::atomic<bool> done_{false};
    std::thread thread_;  // last: starts once the other members exist
};
