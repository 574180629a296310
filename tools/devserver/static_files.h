// The resource server's side of the dev server: files below one download directory,
// looked up by the relative path of a request.
//
// A path is refused, before the file system sees it, when it is empty, absolute, holds a
// backslash or a NUL, or has a "." or ".." segment; a file that resolves (through links)
// outside the directory is refused too. Reads the disk on every request, so files
// published while the server runs are served at once. Any thread.
#pragma once

#include <string>

namespace devserver {

enum class FileLookup { Found, Refused, Missing };

struct StaticFile {
    FileLookup lookup = FileLookup::Missing;
    std::string bytes;
};

class StaticFiles {
public:
    // root: the download directory; an empty root serves nothing.
    explicit StaticFiles(std::string root);

    StaticFile read(const std::string& relativePath) const;

private:
    std::string root_;  // canonical, or empty
};

}  // namespace devserver
