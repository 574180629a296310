#include "tools/devserver/static_files.h"

#include "util/RelativePath.h"

#include <filesystem>
#include <fstream>
#include <cstdint>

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
    const std::uintmax_t size = fs::file_size(resolved, error);
    if (error) return file;
    std::ifstream in(resolved, std::ios::binary);
    if (!in) return file;
    // Read at its size in one go: a stream iterator would take a byte at a time, which
    // costs more than the transfer of a large file. A file that shrank meanwhile is
    // served as far as it goes.
    file.bytes.resize(static_cast<std::size_t>(size));
    in.read(file.bytes.data(), static_cast<std::streamsize>(size));
    if (in.bad()) return file;
    file.bytes.resize(static_cast<std::size_t>(in.gcount()));
    file.lookup = FileLookup::Found;
    return file;
}

}  // namespace devserver
