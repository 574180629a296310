// A log file that another process appends to, read as it grows.
#pragma once

#include <string>

namespace kill_test {

class GrowingLog {
public:
    explicit GrowingLog(std::string path) : path_(std::move(path)) {}
    // Everything written so far, read again from where the last call stopped.
    const std::string& text();
    // Whether piece occurs after the first `from` bytes.
    bool contains(const std::string& piece, std::size_t from = 0) { return text().find(piece, from) != std::string::npos; }

private:
    std::string path_;
    std::string text_;
};

}  // namespace kill_test
