#include "util/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "engine/base/log.h"

namespace atomic_file {
namespace {

const char kTemporaryMark[] = ".tmp-";

std::string temporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + kTemporaryMark + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// The most one write call is given. For a larger write the page cache takes larger blocks
// of memory, and setting up a fresh large block can cost far more than the copy: a 5 MiB
// write measured 13-22 ms, most of it initialising new pages, against 1.5-3 ms in pieces
// of this size.
constexpr std::size_t kMostPerWrite = std::size_t(1) << 20;

bool writeAll(int fd, const char* bytes, std::size_t size) {
    const char* next = bytes;
    std::size_t left = size;
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left < kMostPerWrite ? left : kMostPerWrite);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Logs the failed step and removes the temporary, keeping errno as the step left it.
bool fail(const char* step, const std::string& path, const std::string& temporary) {
    const int reason = errno;
    engine::log("AtomicFile: could not %s %s: %s", step, path.c_str(), std::strerror(reason));
    if (!temporary.empty()) ::unlink(temporary.c_str());
    errno = reason;
    return false;
}

// fsync (fdatasync for a file) of what path names; false, logged, on failure.
bool syncPath(const std::string& path, bool directory) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
    const bool synced = fd >= 0 && (directory ? ::fsync(fd) : ::fdatasync(fd)) == 0;
    const int reason = errno;
    if (fd >= 0) ::close(fd);
    if (synced) return true;
    engine::log("AtomicFile: could not sync %s: %s", path.c_str(), std::strerror(reason));
    errno = reason;
    return false;
}

bool allDigits(const std::string& text, std::string::size_type begin, std::string::size_type end) {
    if (begin >= end) return false;
    for (std::string::size_type i = begin; i < end; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

bool replace(const std::string& path, const std::string& bytes) { return replace(path, bytes.data(), bytes.size()); }

bool replace(const std::string& path, const char* bytes, std::size_t size, bool flush) {
    Replacement replacement(path);
    return replacement.write(bytes, size, flush) && replacement.commit();
}

Replacement::Replacement(std::string path) : path_(std::move(path)) {}

Replacement::~Replacement() { abandon(); }

bool Replacement::write(const char* bytes, std::size_t size, bool flush) {
    if (!temporary_.empty()) return false;
    temporary_ = temporaryNameFor(path_);
    // 0666 before the umask, as a plain create would give.
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        temporary_.clear();
        return fail("create a temporary for", path_, "");
    }
    if (!writeAll(fd, bytes, size) || (flush && ::fsync(fd) != 0)) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return failStep("write");
    }
    // Advisory: the write-back starts now instead of at the later sync.
    if (!flush) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return ::close(fd) == 0 || failStep("write");
}

bool Replacement::commit() {
    if (temporary_.empty()) return false;
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) return failStep("rename a temporary over");
    temporary_.clear();
    return true;
}

void Replacement::abandon() {
    const int reason = errno;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    errno = reason;
}

bool Replacement::failStep(const char* step) {
    const std::string temporary = std::move(temporary_);
    temporary_.clear();
    return fail(step, path_, temporary);
}

bool makeDurable(const std::vector<std::string>& paths) {
    std::set<std::string> directories;
    for (const std::string& path : paths) {
        if (!syncPath(path, false)) return false;
        const std::string::size_type slash = path.rfind('/');
        directories.insert(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    }
    for (const std::string& directory : directories)
        if (!syncPath(directory, true)) return false;
    return true;
}

bool isTemporaryName(const std::string& fileName) {
    const std::string::size_type mark = fileName.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return false;
    const std::string::size_type pidBegin = mark + sizeof kTemporaryMark - 1;
    const std::string::size_type dash = fileName.find('-', pidBegin);
    if (dash == std::string::npos) return false;
    return allDigits(fileName, pidBegin, dash) && allDigits(fileName, dash + 1, fileName.size());
}

int removeLeftovers(const std::string& directory, LeftoversOf owners) {
    namespace fs = std::filesystem;
    const std::string ownMark = kTemporaryMark + std::to_string(getpid()) + "-";
    std::error_code error;
    fs::recursive_directory_iterator entry(directory, fs::directory_options::skip_permission_denied, error);
    int removed = 0;
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        // A file that cannot be looked at or removed stays; the walk goes on.
        std::error_code ignored;
        const std::string fileName = entry->path().filename().string();
        if (!entry->is_regular_file(ignored) || !isTemporaryName(fileName)) continue;
        if (owners == LeftoversOf::OtherProcesses &&
            fileName.compare(fileName.rfind(kTemporaryMark), ownMark.size(), ownMark) == 0)
            continue;
        if (fs::remove(entry->path(), ignored)) {
            engine::log("AtomicFile: removed the leftover %s", entry->path().c_str());
            ++removed;
        }
    }
    return removed;
}

}  // namespace atomic_file
