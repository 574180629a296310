// vellum-inspect run as an operator runs it, the built program in a child process: its
// exit status, and its standard output and error apart (the JSON forms are parsed from
// the output alone). What it prints goes to files in a directory of the runner's own.
#pragma once

#include <string>
#include <vector>
#include <json/value.h>

#include "support/temp_dir.h"

namespace inspect_test {

struct InspectRun {
    int status = -1;
    std::string out;
    std::string err;

    // The output as JSON; null when it is not.
    Json::Value json() const;
};

// Runs the program with the arguments, each passed to it as one word.
InspectRun runInspect(const std::vector<std::string>& arguments);

}  // namespace inspect_test
