/*
 * Runs the built program through the shell and hands back what it did. Arguments are quoted into
 * one command line, the two output streams are redirected to files in a temporary directory, and
 * the files are read back after the child has ended. The JSON parse is done on demand from the
 * captured standard output.
 */
#include "inspect_program.h"

#include <cstdlib>
#include <json/reader.h>
#include <memory>
#include <sys/wait.h>

namespace inspect_test {

namespace {

// One word for the shell: single-quoted, with every "'" closed, escaped and reopened.
std::string shellWord(const std::string& text) {
    std::string word = "'";
    // For example, it's becomes 'it'\''s', which the shell joins back into one word.
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

}  // namespace

Json::Value InspectRun::json() const {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string problems;
    if (!reader->parse(out.data(), out.data() + out.size(), &value, &problems)) return Json::Value();
    return value;
}

InspectRun runInspect(const std::vector<std::string>& arguments) {
    const test_support::TempDir printed;
    std::string command = INSPECT_PROGRAM;
    for (const std::string& argument : arguments) command += " " + shellWord(argument);
    command += " >" + printed.path() + "out 2>" + printed.path() + "err";
    InspectRun run;
    const int status = std::system(command.c_str());
    // A child ended by a signal has no exit status and is reported as -1, which no expected status
    // equals.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = printed.read("out");
    run.err = printed.read("err");
    return run;
}

}  // namespace inspect_test
