// The children that grade a class: started up to the limit of jobs, watched, killed at
// their time limit, and their records read back.
#include "grader/GradeRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "grader/SubmissionCheck.h"  // kSetUpFailed

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
#define PHONG_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PHONG_UNDER_ASAN 1
#endif
#endif
#ifndef PHONG_UNDER_ASAN
#define PHONG_UNDER_ASAN 0
#endif

namespace {

using Clock = std::chrono::steady_clock;

// How often the runner looks at its children between their ends: short beside a check that
// takes seconds, long enough to cost nothing.
constexpr std::chrono::milliseconds kLookEvery(10);

// The largest record file read back: a child writes a few hundred bytes.
constexpr std::size_t kMaxRecordBytes = 1024 * 1024;

struct Child {
    std::size_t index;
    Clock::time_point started;
    bool killed = false;
};

// The last line of a child's log, read from its end only: a log may be as long as a
// student's code made the compiler talk.
std::string LastLineOf(const std::string& log) {
    constexpr std::streamoff kTail = 4096;
    std::ifstream in(log, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    in.seekg(std::max<std::streamoff>(0, size - kTail));
    std::string tail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) {
        tail.pop_back();
    }
    const std::size_t start = tail.find_last_of('\n');
    return start == std::string::npos ? tail : tail.substr(start + 1);
}

std::string LogFileOf(const std::string& out, const std::string& folder) {
    return (fs::path(out) / "logs" / (folder + ".log")).string();
}

std::string GradeFileOf(const std::string& out, const std::string& folder) {
    return (fs::path(out) / "records" / (folder + ".grade")).string();
}

// In the child, between fork and exec: its own process group (so that a kill reaches all it
// started), the memory limit, its output into its log, and this program again.
[[noreturn]] void ExecChild(const std::vector<std::string>& arguments, const std::string& log,
                            const GradeLimits& limits) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a grader stopped itself leaves no check running
#if !PHONG_UNDER_ASAN  // AddressSanitizer reserves terabytes of address space for itself
    const rlim_t bytes = static_cast<rlim_t>(limits.memoryMebibytes) * 1024 * 1024;
    const rlimit memory{bytes, bytes};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in >= 0 && out >= 0) {
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    // The children share the processors already: each rasterises on one thread of its own.
    if (limits.jobs > 1) {
        setenv("LP_NUM_THREADS", "1", 0);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

pid_t StartChild(const std::string& program, const std::string& exerciseFolder,
                 const Submission& submission, const std::string& out, const std::string& folder,
                 const GradeLimits& limits) {
    const fs::path root(out);
    const std::vector<std::string> arguments = {program,
                                                "--one",
                                                exerciseFolder,
                                                submission.path,
                                                GradeFileOf(out, folder),
                                                (root / "pictures" / folder).string()};
    const std::string log = LogFileOf(out, folder);
    const pid_t pid = fork();
    if (pid == 0) {
        ExecChild(arguments, log, limits);
    }
    if (pid > 0) {
        setpgid(pid, pid);  // as the child does, so that a kill right after the fork finds it
    }
    return pid;
}

std::string SignalName(int signal) {
    const char* name = strsignal(signal);
    return name != nullptr ? name : "signal " + std::to_string(signal);
}

// The grade of a child that ended: its records, or why there are none.
SubmissionGrade GradeOfChild(const Child& child, int status, const std::string& gradeFile,
                             const std::string& logFile, const GradeLimits& limits) {
    SubmissionGrade grade;
    if (child.killed) {
        grade.outcome = GradeOutcome::kTimedOut;
        std::ostringstream note;
        note << "still running after " << limits.seconds << " s, and stopped";
        grade.note = note.str();
        return grade;
    }
    std::error_code error;
    const std::uintmax_t size = fs::file_size(gradeFile, error);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !error && size <= kMaxRecordBytes) {
        std::ifstream in(gradeFile, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        if (ReadGradeRecords(text, grade)) {
            return grade;
        }
        grade = SubmissionGrade();
    }
    grade.outcome = GradeOutcome::kStopped;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kSetUpFailed) {
        grade.note = "the check could not start (its memory limit is " +
                     std::to_string(limits.memoryMebibytes) + " MiB): " + LastLineOf(logFile);
        return grade;
    }
    if (WIFSIGNALED(status)) {
        grade.note = "ended by " + SignalName(WTERMSIG(status));
    } else {
        grade.note = "ended with exit code " + std::to_string(WEXITSTATUS(status));
    }
    grade.note += " without a grade (its memory limit is " +
                  std::to_string(limits.memoryMebibytes) + " MiB; see its log)";
    return grade;
}

}  // namespace

std::string FolderOfSubmission(std::size_t index, const std::string& student) {
    std::string folder = (index < 9 ? "0" : "") + std::to_string(index + 1) + "-";
    for (char c : student) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        folder += plain ? c : '_';
    }
    return folder;
}

std::vector<SubmissionGrade> GradeSubmissions(const std::string& program,
                                              const std::string& exerciseFolder,
                                              const std::vector<Submission>& submissions,
                                              const std::string& outFolder,
                                              const GradeLimits& limits) {
    for (const char* inside : {"records", "logs", "pictures"}) {
        fs::create_directories(fs::path(outFolder) / inside);
    }
    std::vector<SubmissionGrade> grades(submissions.size());
    std::map<pid_t, Child> running;
    std::size_t next = 0;
    const auto deadline = std::chrono::duration<double>(limits.seconds);
    while (next < submissions.size() || !running.empty()) {
        while (next < submissions.size() && static_cast<int>(running.size()) < limits.jobs) {
            const std::string folder = FolderOfSubmission(next, submissions[next].student);
            // What an earlier run left for this place is no grade of this one.
            fs::remove(GradeFileOf(outFolder, folder));
            fs::remove_all(fs::path(outFolder) / "pictures" / folder);
            const pid_t pid =
                StartChild(program, exerciseFolder, submissions[next], outFolder, folder, limits);
            if (pid < 0) {
                grades[next].outcome = GradeOutcome::kStopped;
                grades[next].note =
                    std::string("could not start its check: ") + std::strerror(errno);
            } else {
                running[pid] = Child{next, Clock::now()};
            }
            ++next;
        }
        int status = 0;
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended > 0 && running.count(ended) != 0) {
            const Child child = running[ended];
            running.erase(ended);
            kill(-ended, SIGKILL);  // whatever the child left running in its group goes with it
            const std::size_t i = child.index;
            const std::string folder = FolderOfSubmission(i, submissions[i].student);
            grades[i] = GradeOfChild(child, status, GradeFileOf(outFolder, folder),
                                     LogFileOf(outFolder, folder), limits);
            grades[i].student = submissions[i].student;
            continue;
        }
        for (auto& [pid, child] : running) {
            if (!child.killed && Clock::now() - child.started > deadline) {
                kill(-pid, SIGKILL);
                child.killed = true;
            }
        }
        std::this_thread::sleep_for(kLookEvery);
    }
    for (std::size_t i = 0; i < submissions.size(); ++i) {
        grades[i].student = submissions[i].student;
    }
    return grades;
}
