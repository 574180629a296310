// Captures engine log lines for the lifetime of the object, so a test can assert on
// exact lines. Restores the default sink when destroyed.
#pragma once

#include <mutex>
#include <string>
#include <vector>
#include "engine/base/log.h"

namespace test_support {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(const std::string& line) const;
    // Lines that begin with prefix.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace test_support
