#include "engine/base/log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

const char* const kDefaultLogTag = "engine";

namespace {

char levelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return 'D';
        case LogLevel::Info: return 'I';
        case LogLevel::Warning: return 'W';
        case LogLevel::Error: return 'E';
    }
    return '?';
}

// One fprintf per line, so lines from different threads do not interleave mid-line.
void writeToStandardError(LogLevel level, const std::string& tag, const std::string& line) {
    std::fprintf(stderr, "%s\n", formatLogLine(level, tag, line).c_str());
}

// The installed sink, called with the mutex held: once setLogSink returns, the sink it
// replaced is never called again, so a test may destroy what its sink captured into.
// A sink must therefore not log or swap sinks itself.
struct SinkSlot {
    std::mutex mutex;
    LogSink sink = writeToStandardError;
};

SinkSlot& sinkSlot() {
    static SinkSlot slot;
    return slot;
}

std::string formatLine(const char* format, va_list args) {
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int length = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    if (length <= 0) return {};
    std::string line(static_cast<std::size_t>(length), '\0');
    // The string's buffer holds length + 1 bytes, so vsnprintf's terminator fits.
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    return line;
}

}  // namespace

std::string formatLogLine(LogLevel level, const std::string& tag, const std::string& line) {
    return std::string(1, levelLetter(level)) + "/" + tag + ": " + line;
}

void setLogSink(LogSink sink) {
    SinkSlot& slot = sinkSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.sink = sink ? std::move(sink) : LogSink(writeToStandardError);
}

void logAtV(LogLevel level, const char* tag, const char* format, va_list args) {
    const std::string line = formatLine(format, args);
    const std::string tagText = tag ? tag : kDefaultLogTag;
    SinkSlot& slot = sinkSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.sink(level, tagText, line);
}

void logAt(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logAtV(level, tag, format, args);
    va_end(args);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logAtV(LogLevel::Info, kDefaultLogTag, format, args);
    va_end(args);
}

}  // namespace engine
