/*
 * Builds a nested temporary directory, points the engine's file access at it and detects writes
 * that climbed out of the writable directory. The first get() creates everything, and the static
 * object's destructor removes it at exit. Between inputs, clearWritable empties only the writable
 * directory, so packaged files stay, and checkNothingEscaped walks the levels above it.
 */
#include "support/sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace fs = std::filesystem;

namespace fuzz_support {
namespace {

// Deep enough that "../" repeated this often from any directory the core creates in the
// writable directory stays inside the sandbox.
constexpr int kNestingLevels = 6;

// Errors are dropped throughout, so a missing path is harmless. A plain file works too: the
// iteration ends at once and remove_all deletes it.
void removeAll(const std::string& path) {
    std::error_code ignored;
    // Entries the core may have made unreadable are opened up first.
    for (auto& entry : fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ignored))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path, ignored);
}

}  // namespace

Sandbox& Sandbox::get() {
    static Sandbox sandbox;
    return sandbox;
}

Sandbox::Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "vellum-fuzz-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so root_ can be taken from
    // pattern only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern + "/";
    nest_ = root_;
    for (int level = 0; level < kNestingLevels; ++level) nest_ += "n/";
    writable_ = nest_ + "writable/";
    packaged_ = nest_ + "packaged/";
    fs::create_directories(writable_);
    fs::create_directories(packaged_);

    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(writable_);
    files.setResourceRoot(packaged_);
    files.setSearchPaths({writable_});
}

Sandbox::~Sandbox() { removeAll(root_); }

void Sandbox::write(const std::string& root, const std::string& relativePath, const std::string& bytes) {
    const fs::path file = root + relativePath;
    fs::create_directories(file.parent_path());
    // Truncation makes a second write to the same path replace the first one's bytes.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Sandbox::clearWritable() const {
    std::error_code ignored;
    for (auto& entry : fs::directory_iterator(writable_, ignored)) removeAll(entry.path().string());
}

void Sandbox::checkNothingEscaped() const {
    // Each level holds exactly the next one; the innermost holds the two directories.
    std::error_code ignored;
    fs::path level = root_;
    // Depths 0 to 5 may hold only "n", and depth 6 only the two directories. A file written as
    // "../x" from the writable directory lands at depth 6 and aborts the run.
    for (int depth = 0; depth <= kNestingLevels; ++depth, level /= "n") {
        for (auto& entry : fs::directory_iterator(level, ignored)) {
            const std::string name = entry.path().filename().string();
            const bool expected =
                depth < kNestingLevels ? name == "n" : (name == "writable" || name == "packaged");
            if (expected) continue;
            std::fprintf(stderr, "fuzz sandbox: %s was written outside the writable directory\n",
                         entry.path().c_str());
            std::abort();
        }
    }
}

}  // namespace fuzz_support
