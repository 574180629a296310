/*
 * Finds and reads files through an ordered list of directories. The list is kept twice: as the
 * caller gave it, and resolved against the packaged root. Each change to the entries or the root
 * rebuilds the resolved form, which lookups walk in order, so the first directory holding the file
 * wins. The read methods go through the same lookup and then load the whole file.
 */
#include "engine/platform/file_utils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include "engine/base/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

const char* const kLogTag = "file";

// The root search entry among the given entries: a relative "" resolves to the packaged root itself.
const char* const kPackagedRootEntry = "";

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string withTrailingSlash(const std::string& directory) {
    // An empty path stays empty; adding the slash would turn an unset directory into the file
    // system root "/".
    if (directory.empty() || directory.back() == '/') return directory;
    return directory + "/";
}

bool isRegularFile(const std::string& path) {
    // The error_code overload reports failures through the variable instead of throwing, so an
    // unreadable path simply counts as no regular file.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool isDirectory(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::string currentDirectory() {
    std::error_code error;
    fs::path current = fs::current_path(error);
    if (error) {
        logAt(LogLevel::Error, kLogTag, "FILE: cannot read the current directory: %s", error.message().c_str());
        return {};
    }
    return current.string();
}

// Reads a whole file; empty on any failure, with a log line for failures other than absence.
std::string readWholeFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        // Absence is an ordinary outcome and stays silent.
        if (errno != ENOENT)
            logAt(LogLevel::Error, kLogTag, "FILE: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return {};
    }
    std::string bytes;
    char buffer[64 * 1024];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before fclose. After an error the bytes read so far are dropped, so
    // callers never get a partial file.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        logAt(LogLevel::Error, kLogTag, "FILE: cannot read %s", path.c_str());
        return {};
    }
    return bytes;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

// The empty list still gets the packaged root entry, so lookups work before any path is set.
FileUtils::FileUtils() : resourceRoot_(withTrailingSlash(currentDirectory())) { setSearchPaths({}); }

void FileUtils::setWritablePath(const std::string& directory) { writablePath_ = withTrailingSlash(directory); }

void FileUtils::setResourceRoot(const std::string& directory) {
    resourceRoot_ = withTrailingSlash(directory);
    // Relative entries are kept unresolved in searchPaths_, so they move along with the new root.
    resolveSearchPaths();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    searchPaths_.reserve(paths.size() + 1);
    // With root "/r/" and paths {"a", "b"}, the list becomes "a", "", "b" and resolves to "/r/a/",
    // "/r/", "/r/b/".
    if (!paths.empty()) searchPaths_.push_back(paths.front());
    searchPaths_.push_back(kPackagedRootEntry);
    if (paths.size() > 1) searchPaths_.insert(searchPaths_.end(), paths.begin() + 1, paths.end());
    resolveSearchPaths();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    const std::string resolved = resolveSearchEntry(path);
    // The comparison uses the resolved text, so "a" and "a/" count as the same directory. An entry
    // already present keeps its place, even when front is asked for.
    if (std::find(resolvedPaths_.begin(), resolvedPaths_.end(), resolved) != resolvedPaths_.end()) return;
    searchPaths_.insert(front ? searchPaths_.begin() : searchPaths_.end(), path);
    resolveSearchPaths();
}

std::string FileUtils::resolveSearchEntry(const std::string& entry) const {
    return withTrailingSlash(isAbsolute(entry) ? entry : resourceRoot_ + entry);
}

// Entries that resolve to nothing (the packaged root while none is set) are left out, and
// of two entries naming the same directory only the first counts.
void FileUtils::resolveSearchPaths() {
    resolvedPaths_.clear();
    for (const std::string& entry : searchPaths_) {
        std::string resolved = resolveSearchEntry(entry);
        if (resolved.empty()) continue;
        // The comparison is by text alone: two spellings of one directory, such as "/r/a/" and
        // "/r/b/../a/", both stay.
        if (std::find(resolvedPaths_.begin(), resolvedPaths_.end(), resolved) != resolvedPaths_.end()) continue;
        resolvedPaths_.push_back(std::move(resolved));
    }
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return {};
    // An absolute name bypasses the search list, and a missing one is not tried under the listed
    // directories.
    if (isAbsolute(filename)) return isRegularFile(filename) ? filename : std::string();
    for (const std::string& directory : resolvedPaths_) {
        // Plain joining is enough because each resolved directory ends with "/".
        std::string candidate = directory + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty()) return false;
    if (isAbsolute(path)) return isDirectory(path);
    return std::any_of(resolvedPaths_.begin(), resolvedPaths_.end(),
                       [&](const std::string& directory) { return isDirectory(directory + path); });
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string text = getDataFromFile(filename);
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

std::string FileUtils::getDataFromFile(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    return path.empty() ? std::string() : readWholeFile(path);
}

}  // namespace engine
