/*
 * Reports files created under a root directory, using one inotify descriptor with a watch for each
 * directory. A table maps each watch to its path relative to the root, which is how an event's
 * bare name becomes a full relative one. New directories are watched as their events are read, so
 * callers have to keep calling next.
 */
#include "hosts/desktop/kill/creation_watch.h"

#include <filesystem>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace kill_test {

CreationWatch::CreationWatch(std::string root) : root_(std::move(root)) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Filled by the first scan and then dropped, so files already present are not reported.
    std::vector<std::string> existing;
    if (fd_ >= 0) watchDirectory("", existing);
}

CreationWatch::~CreationWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void CreationWatch::watchDirectory(const std::string& relative, std::vector<std::string>& r_created) {
    const int descriptor = ::inotify_add_watch(fd_, (root_ + relative).c_str(), IN_CREATE | IN_ONLYDIR);
    if (descriptor < 0) return;
    directories_[descriptor] = relative;
    std::error_code error;
    // Listed after the watch is added: a file made before the watch causes no event and is found
    // only here, while one made in between may be reported twice.
    for (const auto& entry : std::filesystem::directory_iterator(root_ + relative, error)) {
        const std::string name = relative + entry.path().filename().string();
        if (entry.is_directory(error)) watchDirectory(name + "/", r_created);
        else r_created.push_back(name);
    }
}

void CreationWatch::readEvents(std::vector<std::string>& r_created) {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length <= 0) return;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Advanced before the checks below, so a skipped event cannot stall the loop.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const auto directory = directories_.find(event->wd);
            if (directory == directories_.end() || event->len == 0) continue;
            const std::string name = directory->second + event->name;
            if (event->mask & IN_ISDIR) watchDirectory(name + "/", r_created);
            else r_created.push_back(name);
        }
    }
}

std::vector<std::string> CreationWatch::next(std::chrono::milliseconds timeout) {
    std::vector<std::string> created;
    if (fd_ < 0) return created;
    pollfd readable{fd_, POLLIN, 0};
    if (::poll(&readable, 1, static_cast<int>(timeout.count())) == 1) readEvents(created);
    return created;
}

}  // namespace kill_test
