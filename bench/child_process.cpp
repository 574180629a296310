/*
 * Forks a command with its output and error joined in one pipe, which a reader thread cuts into
 * stamped lines. Callers waiting for a line block on a condition variable that the reader signals
 * after each batch of lines and once more when the pipe closes. The mutex does not cover the
 * process id, so waiting and killing belong to one thread.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench_support {

ChildProcess::ChildProcess(const std::vector<std::string>& command) {
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copies dup2 makes lack
    // the flag and survive.
    if (command.empty() || pipe2(pipeFds, O_CLOEXEC) != 0) return;
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // Were the parent's write end left open, the reader would never see end of file.
    close(pipeFds[1]);
    if (pid_ < 0) {
        close(pipeFds[0]);
        return;
    }
    const int readEnd = pipeFds[0];
    reader_ = std::thread([this, readEnd] { readOutput(readEnd); });
}

ChildProcess::~ChildProcess() {
    // The kill comes before the join, since the reader returns only once the write end is closed.
    kill();
    if (reader_.joinable()) reader_.join();
}

void ChildProcess::readOutput(int fd) {
    std::string pending;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        const Clock::time_point now = Clock::now();
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t start = 0;
        std::vector<StampedLine> complete;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
            complete.push_back({now, pending.substr(start, end - start)});
        // The unfinished tail waits for the next read: "a\nb" yields the line "a" and keeps "b".
        pending.erase(0, start);
        if (complete.empty()) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        for (StampedLine& line : complete) lines_.push_back(std::move(line));
        changed_.notify_all();
    }
    close(fd);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pending.empty()) lines_.push_back({Clock::now(), pending});
    ended_ = true;
    changed_.notify_all();
}

std::optional<Clock::time_point> ChildProcess::waitForLine(const std::function<bool(const std::string&)>& matches,
                                                           std::chrono::seconds timeout, std::size_t from,
                                                           std::size_t* r_index) {
    const Clock::time_point giveUp = Clock::now() + timeout;
    std::unique_lock<std::mutex> lock(mutex_);
    for (std::size_t next = from;;) {
        for (; next < lines_.size(); ++next) {
            if (!matches(lines_[next].text)) continue;
            if (r_index) *r_index = next;
            return lines_[next].at;
        }
        if (ended_) return std::nullopt;
        // Lines that arrive together with the timeout are still checked before giving up.
        if (changed_.wait_until(lock, giveUp) == std::cv_status::timeout && next == lines_.size()) return std::nullopt;
    }
}

std::vector<StampedLine> ChildProcess::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::size_t ChildProcess::lineCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_.size();
}

int ChildProcess::wait(Clock::time_point* r_endedAt) {
    if (pid_ <= 0) return -1;
    int status = 0;
    const pid_t reaped = waitpid(pid_, &status, 0);
    if (r_endedAt) *r_endedAt = Clock::now();
    pid_ = -1;
    if (reaped < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void ChildProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Once reaped, the number may be reused by another process, so it must not be signalled again.
    pid_ = -1;
}

}  // namespace bench_support
