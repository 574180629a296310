/*
 * Makes uniquely named directories for tests and points the engine's FileUtils at a pair of them.
 * FileUtils is shared, so only one sandbox should exist at a time.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include "engine/platform/file_utils.h"

namespace fs = std::filesystem;

namespace test_support {

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "vellum-test-XXXXXX").string();
    // mkdtemp() replaces the X's in the string itself, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken rights away, and removal needs them back. Errors are collected and
    // ignored because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // An entry is visited before the iterator descends into it, so rights added here let the next
    // step open that directory.
    for (auto& entry : fs::recursive_directory_iterator(path_, ignored))
        if (entry.is_directory(ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void TempDir::write(const std::string& relativePath, const std::string& bytes) const {
    fs::path file = path_ + relativePath;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so the check below also catches data that failed to reach the file.
    out.close();
    if (!out) ADD_FAILURE() << "TempDir could not write " << file.string();
}

std::string TempDir::read(const std::string& relativePath) const {
    std::ifstream in(path_ + relativePath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDir::exists(const std::string& relativePath) const { return fs::exists(path_ + relativePath); }

void TempDir::makeDirectory(const std::string& relativePath) const {
    fs::create_directories(path_ + relativePath);
}

FileSandbox::FileSandbox() {
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(writable_.path());
    files.setResourceRoot(packaged_.path());
    files.setSearchPaths({});
}

// Runs before the two directories are deleted, as members are destroyed after this body.
FileSandbox::~FileSandbox() {
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths({});
    files.setWritablePath("");
    files.setResourceRoot("");
}

}  // namespace test_support
