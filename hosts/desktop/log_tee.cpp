/*
 * Swaps the engine's log sink for one that writes each formatted line to standard error and to a
 * file.
 */
#include "log_tee.h"

#include <cerrno>
#include <cstring>

#include "engine/base/log.h"

namespace desktop {

bool LogTee::open(const std::string& path, std::string& r_error) {
    file_.reset(std::fopen(path.c_str(), "w"));
    if (!file_) {
        // errno is read straight after the failed fopen, before another call can change it.
        r_error = std::strerror(errno);
        return false;
    }
    std::FILE* file = file_.get();
    // The sink captures the bare pointer, while file_ remains the owner.
    engine::setLogSink([file](engine::LogLevel level, const std::string& tag, const std::string& line) {
        const std::string text = engine::formatLogLine(level, tag, line);
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fprintf(file, "%s\n", text.c_str());
        std::fflush(file);
    });
    return true;
}

LogTee::~LogTee() {
    // The sink is gone before the file it writes to.
    if (file_) engine::setLogSink(nullptr);
}

}  // namespace desktop
