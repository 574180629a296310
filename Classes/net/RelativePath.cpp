/*
 * Refuses any path that could climb out of its root, testing it segment by segment between
 * slashes.
 */
#include "net/RelativePath.h"

bool isSafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type slash = path.find('/', start);
        const std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Only a whole segment counts: "a/../b" is refused, "a..b" passes.
        if (segment == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}
