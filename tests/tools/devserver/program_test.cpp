// vellum-devserver as a user starts it: --help, a mistake on the command line, and a port
// that another server already listens on.
#include <gtest/gtest.h>

#include "running_server.h"
#include "support/program_run.h"
#include "test_content.h"

namespace devserver_test {
namespace {

using test_support::runProgram;

// The program is run as a separate process, so its exit status, its standard output and its error
// output are each checked as a user sees them.
TEST(DevServerProgram, HelpPrintsTheOptions) {
    const test_support::ProgramRun run = runProgram(VELLUM_DEVSERVER_EXE, {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // rfind from position 0 can match only at the very start, so this is a prefix check: a line
    // printed before the usage text fails it.
    EXPECT_EQ(run.output.rfind("usage: vellum-devserver [options]\n", 0), 0u) << run.output;
    for (const char* option : {"--port N", "--config FILE", "--resources DIR", "--resource-list FILE", "--admin",
                               "--fail N", "--cut K"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
    EXPECT_EQ(run.errors, "");
}

TEST(DevServerProgram, AMistakeIsOneLineAndExitStatusTwo) {
    struct Case {
        std::vector<std::string> arguments;
        const char* line;
    };
    const Case cases[] = {
        {{"--verbose"}, "vellum-devserver: unknown option \"--verbose\" (--help lists the options)\n"},
        {{"--port", "http"},
         "vellum-devserver: --port takes a port number from 0 to 65535, not \"http\" (--help lists the options)\n"},
        {{"--config"}, "vellum-devserver: --config needs a value (--help lists the options)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const test_support::ProgramRun run = runProgram(VELLUM_DEVSERVER_EXE, c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        // The whole error output is compared, so a second line or a missing newline fails as well
        // as a wrong word.
        EXPECT_EQ(run.errors, c.line);
        EXPECT_EQ(run.output, "");
    }
}

TEST(DevServerProgram, DoesNotStartOnAPortInUse) {
    RunningServer first(testSetup());
    ASSERT_GT(first.port(), 0);
    const std::string port = std::to_string(first.port());
    // first holds the port until the end of the test, so the program meets a live listener and not
    // a port just given up.
    const test_support::ProgramRun run = runProgram(VELLUM_DEVSERVER_EXE, {"--port", port}, std::chrono::seconds(20));
    // A server that cannot start ends with 1, which keeps it apart from the 2 of a command-line
    // mistake.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "E/devserver: cannot bind 127.0.0.1:" + port + ": Address already in use\n");
    EXPECT_EQ(run.output.find("listening"), std::string::npos);
}

}  // namespace
}  // namespace devserver_test
