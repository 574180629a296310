// File access for the engine and the core: the writable directory, the search paths,
// full-path lookup, existence and whole-file reads.
//
// Search order: the entries of the search-path list, with the packaged-resources root
// inserted right after the first entry (or alone when the list is empty). A relative
// entry is resolved under the packaged root; an absolute entry stands as it is. Every
// directory entry ends with "/", and a directory is on the list at most once (the first
// time it is named). Lookups are not cached, so files written at run time (downloads) are
// found at once. Main thread only.
//
// Reads give empty results for missing files and log a line only for files that exist
// but cannot be read.
#pragma once

#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    // The directory the app may write to, set by the host or a test; stored with a trailing
    // "/" (an empty path stays empty).
    void setWritablePath(const std::string& directory);
    const std::string& getWritablePath() const { return writablePath_; }

    // The packaged-resources root; stored with a trailing "/" (an empty path stays empty, and
    // then the root is not searched). Defaults to the working directory at first use.
    void setResourceRoot(const std::string& directory);
    const std::string& getResourceRoot() const { return resourceRoot_; }

    // Replaces the search-path list; see the search order above.
    void setSearchPaths(const std::vector<std::string>& paths);
    // Adds one entry at the very front or the end of the search order; a directory
    // already on it is not added again.
    void addSearchPath(const std::string& path, bool front = false);
    // The effective, resolved search order.
    const std::vector<std::string>& getSearchPaths() const { return resolvedPaths_; }

    // The full path of a file found on the search paths, or the empty text. An absolute
    // name is answered as it is when the file exists.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;

    // Whole-file reads through the search paths; a missing file reads as empty.
    // The text form stops at the file's first zero byte.
    std::string getStringFromFile(const std::string& filename) const;
    std::string getDataFromFile(const std::string& filename) const;

    // Whether a failed lookup shows a pop-up notice on platforms that have one.
    void setPopupNotify(bool notify) { popupNotify_ = notify; }
    bool isPopupNotify() const { return popupNotify_; }

private:
    FileUtils();
    std::string resolveSearchEntry(const std::string& entry) const;
    void resolveSearchPaths();

    std::string writablePath_;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;    // as given, with "" standing for the packaged root
    std::vector<std::string> resolvedPaths_;  // with the packaged root, absolute, "/"-ended
    bool popupNotify_ = true;
};

}  // namespace engine
