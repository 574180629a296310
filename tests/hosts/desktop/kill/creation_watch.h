// Reports the files created anywhere under a directory as they appear, through inotify,
// so a test can kill a process the moment it begins a write. Directories made while the
// watch runs are watched from then on; what was created in one before its watch was in
// place is reported when the watch is added, so nothing is missed.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace kill_test {

class CreationWatch {
public:
    // root ends with "/" and exists.
    explicit CreationWatch(std::string root);
    ~CreationWatch();
    CreationWatch(const CreationWatch&) = delete;
    CreationWatch& operator=(const CreationWatch&) = delete;

    bool watching() const { return fd_ >= 0; }
    // Waits up to timeout for the first creation; returns the names (relative to the
    // root) of the files created since the last call, in order.
    std::vector<std::string> next(std::chrono::milliseconds timeout);

private:
    void watchDirectory(const std::string& relative, std::vector<std::string>& r_created);
    void readEvents(std::vector<std::string>& r_created);

    std::string root_;
    int fd_ = -1;
    std::map<int, std::string> directories_;  // watch descriptor -> directory relative to root_, "" or ending in "/"
};

}  // namespace kill_test
