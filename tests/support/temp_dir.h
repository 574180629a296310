// A fresh temporary directory for one test, removed with everything in it when the
// object goes. Optionally installed as the engine's writable directory and packaged root.
#pragma once

#include <string>

namespace test_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, ending with "/".
    const std::string& path() const { return path_; }
    // Writes a file (creating its directories) relative to the directory.
    void write(const std::string& relativePath, const std::string& bytes) const;
    // Reads a file relative to the directory; empty when missing.
    std::string read(const std::string& relativePath) const;
    bool exists(const std::string& relativePath) const;
    void makeDirectory(const std::string& relativePath) const;

private:
    std::string path_;
};

// A writable directory and a packaged root, both installed in the engine's FileUtils with
// default search paths, and both removed afterwards.
class FileSandbox {
public:
    FileSandbox();
    ~FileSandbox();
    const TempDir& writable() const { return writable_; }
    const TempDir& packaged() const { return packaged_; }

private:
    TempDir writable_;
    TempDir packaged_;
};

}  // namespace test_support
