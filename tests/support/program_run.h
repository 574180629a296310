// Runs one of the project's programs to its end, as a user at a terminal would, and keeps
// what it printed: for tests of command lines, exit statuses and messages. Standard input
// is empty; a program still running after the time-out is killed and counts as failed.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
    int exitCode = -1;  // -1 when it was killed, died of a signal or could not start
    std::string output;  // standard output
    std::string errors;  // standard error
};

ProgramRun runProgram(const std::string& path, const std::vector<std::string>& arguments,
                      std::chrono::seconds timeout = std::chrono::seconds(60));

}  // namespace test_support
