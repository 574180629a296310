/*
 * Installs a log sink that stores each line, and answers queries from that list. Every access
 * takes the mutex, since engine code may log from another thread, and queries return copies.
 */
#include "support/log_capture.h"

#include <algorithm>

namespace test_support {

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor must replace it before the list
    // goes.
    engine::setLogSink([this](engine::LogLevel, const std::string&, const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() { engine::setLogSink(nullptr); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool LogCapture::contains(const std::string& line) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

std::vector<std::string> LogCapture::linesStartingWith(const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> found;
    for (const auto& line : lines_)
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    return found;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace test_support
