// The one directory a fuzz target may write in, made at its first use and removed when
// the process ends. It holds the engine's writable directory and packaged root a few
// levels down, so a write that climbs out of the writable directory with ".." still lands
// inside the sandbox, where escaped() finds it.
//
// Using the sandbox also silences the engine's log: the core logs on nearly every path,
// and a fuzzer runs each path many thousands of times a second.
#pragma once

#include <string>

namespace fuzz_support {

class Sandbox {
public:
    // The sandbox of this process, installed in the engine's FileUtils: writable directory
    // and packaged root inside it, the writable directory the only search path.
    static Sandbox& get();

    // Both end with "/".
    const std::string& writable() const { return writable_; }
    const std::string& packaged() const { return packaged_; }

    // Writes bytes to root + relativePath, creating its directories; root is writable()
    // or packaged().
    static void write(const std::string& root, const std::string& relativePath, const std::string& bytes);
    // Empties the writable directory, so no input sees what an earlier one stored.
    void clearWritable() const;
    // Aborts when anything lies in the sandbox outside the writable directory and the
    // packaged root: a file the core wrote where it must not.
    void checkNothingEscaped() const;

    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

private:
    Sandbox();
    ~Sandbox();

    std::string root_;      // made by mkdtemp; removed with everything in it at exit
    std::string nest_;      // root_ + the levels between it and the two directories
    std::string writable_;
    std::string packaged_;
};

}  // namespace fuzz_support
