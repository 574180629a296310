#include "util/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/log.h"

namespace atomic_file {
namespace {

const char kTemporaryMark[] = ".tmp-";

std::string temporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + kTemporaryMark + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
    const char* next = bytes;
    std::size_t left = size;
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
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
    return replacement.append(bytes, size) && replacement.commit(flush);
}

Replacement::Replacement(std::string path) : path_(std::move(path)) {}

Replacement::~Replacement() { abandon(); }

bool Replacement::open() {
    if (fd_ >= 0) return true;
    if (failed_) return false;
    temporary_ = temporaryNameFor(path_);
    // 0666 before the umask, as a plain create would give.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    temporary_.clear();
    return failStep("create a temporary for");
}

bool Replacement::append(const char* bytes, std::size_t size) {
    if (!open()) return false;
    if (writeAll(fd_, bytes, size)) return true;
    return failStep("write");
}

bool Replacement::commit(bool flush) {
    if (!open()) return false;
    if (flush && ::fsync(fd_) != 0) return failStep("write");
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return failStep("write");
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) return failStep("rename a temporary over");
    temporary_.clear();
    return true;
}

void Replacement::abandon() {
    const int reason = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    errno = reason;
}

bool Replacement::failStep(const char* step) {
    failed_ = true;
    const int reason = errno;
    abandon();
    errno = reason;
    return fail(step, path_, "");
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
