// Engine log: printf-style lines with a level and a tag, sent to one sink.
//
// The default sink writes to stderr (the platform's debug log on a phone). Tests
// install their own sink to capture exact lines. Lines never carry a trailing newline
// and are never cut short.
// Any thread may log. Calls to the sink are serialised under one lock, and once
// setLogSink returns the replaced sink is no longer running; so a sink must not log or
// swap sinks itself.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel level, const std::string& tag, const std::string& line)>;

// Replaces the sink; an empty sink restores the default one.
void setLogSink(LogSink sink);

// A line as the default sink writes it, without the newline: "I/tag: text".
std::string formatLogLine(LogLevel level, const std::string& tag, const std::string& line);

// Logs at Info level under the engine's default tag.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logAt(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
void logAtV(LogLevel level, const char* tag, const char* format, va_list args);

// The tag used by log(): "engine".
extern const char* const kDefaultLogTag;

}  // namespace engine
