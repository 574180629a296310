// The engine's assertion report: a programming error noticed at run time that the program
// survives (a negative count, a missing asset a caller should have shipped). The report
// logs its message as one line at error level under the tag "assert" and returns; it never
// stops the program. Tests observe it through the log sink. Any thread may report.
#pragma once

namespace engine {

void reportAssertion(const char* message);

}  // namespace engine
