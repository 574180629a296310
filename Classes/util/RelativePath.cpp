/*
 * Checks a path purely as text, one "/"-separated segment at a time, without touching the file
 * system.
 */
#include "util/RelativePath.h"

bool isSafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
    std::string::size_type start = 0;
    // With "a/" the last pass starts at size() and sees an empty segment, which is accepted.
    while (start <= path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        // Whole segments are compared, so "a/../b" fails while "..a" passes.
        if (segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}
