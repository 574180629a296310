#include "tools/devserver/static_files.h"

#include "util/RelativePath.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace devserver {

namespace {

// Whether path lies strictly inside directory; both canonical.
bool isInside(const fs::path& path, const fs::path& directory) {
    auto pathPart = path.begin();
    for (auto directoryPart = directory.begin(); directoryPart != directory.end(); ++directoryPart, ++pathPart) {
        if (pathPart == path.end() || *pathPart != *directoryPart) return false;
    }
    return pathPart != path.end();
}

}  // namespace

StaticFiles::StaticFiles(std::string root) {
    if (root.empty()) return;
    std::error_code error;
    const fs::path canonical = fs::canonical(root, error);
    if (!error) root_ = canonical.string();
}

StaticFile StaticFiles::read(const std::string& relativePath) const {
    StaticFile file;
    if (relativePath.empty()) return file;  // the directory itself
    if (!isSafeRelativePath(relativePath)) {
        file.lookup = FileLookup::Refused;
        return file;
    }
    if (root_.empty()) return file;
    std::error_code error;
    const fs::path resolved = fs::canonical(fs::path(root_) / relativePath, error);
    if (error) return file;
    if (!isInside(resolved, root_)) {
        file.lookup = FileLookup::Refused;
        return file;
    }
    if (!fs::is_regular_file(resolved, error)) return file;
    std::ifstream in(resolved, std::ios::binary);
    if (!in) return file;
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    file.lookup = FileLookup::Found;
    return file;
}

}  // namespace devserver
