// The dev server's command line.
#include <gtest/gtest.h>

#include "tools/devserver/command_line.h"

namespace devserver_test {
namespace {

using devserver::Route;

// Feeds argument lists to parseCommandLine and checks the settings or the error text that come
// back. On success the call returns true with the CommandLine filled in; on a mistake it returns
// false and puts a message in the string passed by reference. Fault options land in a table
// indexed by Route, so each switch is read back through the route it was aimed at.
TEST(CommandLine, DefaultsWithoutArguments) {
    devserver::CommandLine line;
    std::string error;
    ASSERT_TRUE(devserver::parseCommandLine({}, line, error)) << error;
    EXPECT_EQ(line.port, 8765);
    EXPECT_FALSE(line.admin);
    EXPECT_EQ(line.configPath, "");
}

TEST(CommandLine, EveryOption) {
    devserver::CommandLine line;
    std::string error;
    // Mixes both forms of a fault value: "game=2" reaches one route, while a bare "500", "3" or
    // "2048" reaches the others as well. The checks below therefore read some switches through a
    // route the option never named.
    ASSERT_TRUE(devserver::parseCommandLine({"--port", "0", "--config", "c.json", "--resources", "dl",
                                             "--resource-list", "list.json", "--admin", "--fail", "game=2",
                                             "--fail-mode", "500", "--corrupt", "files=1", "--empty", "3",
                                             "--delay", "manifest=100", "--throttle", "2048", "--cut", "files=512"},
                                            line, error))
        << error;
    EXPECT_EQ(line.port, 0);
    EXPECT_EQ(line.configPath, "c.json");
    EXPECT_EQ(line.resourcesDir, "dl");
    EXPECT_EQ(line.resourceListPath, "list.json");
    EXPECT_TRUE(line.admin);
    const auto& game = line.faults[static_cast<std::size_t>(Route::Game)];
    const auto& files = line.faults[static_cast<std::size_t>(Route::Files)];
    const auto& manifest = line.faults[static_cast<std::size_t>(Route::Manifest)];
    EXPECT_EQ(game.fail, 2);
    // Stays 0 because "--fail game=2" names the game route alone, whereas the fail mode on the
    // next line came without a route.
    EXPECT_EQ(files.fail, 0);
    EXPECT_EQ(files.failMode, devserver::FailMode::ServerError);
    EXPECT_EQ(files.corrupt, 1);
    EXPECT_EQ(game.corrupt, 0);
    EXPECT_EQ(manifest.empty, 3);
    EXPECT_EQ(manifest.delay, 100);
    EXPECT_EQ(files.delay, 0);
    EXPECT_EQ(game.throttle, 2048);
    EXPECT_EQ(files.cut, 512);
}

TEST(CommandLine, MistakesAreNamed) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // 65536 is one past the highest port. "--admin" takes no value, so the word after it is read
    // as an option of its own. Fault options put their own name in front of the fault table's
    // message.
    const Case cases[] = {
        {{"--port"}, "--port needs a value"},
        {{"--port", "65536"}, "--port takes a port number from 0 to 65535, not \"65536\""},
        {{"--port", "-1"}, "--port takes a port number from 0 to 65535, not \"-1\""},
        {{"--verbose", "1"}, "unknown option \"--verbose\""},
        {{"--admin", "--verbose"}, "unknown option \"--verbose\""},
        {{"stray"}, "unknown argument \"stray\""},
        {{"--fail", "web=1"}, "--fail: unknown route \"web\" (manifest, game or files)"},
        {{"--cut", "big"}, "--cut: cut takes a whole number from 0 to 1000000000, not \"big\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        devserver::CommandLine line;
        std::string error;
        EXPECT_FALSE(devserver::parseCommandLine(c.arguments, line, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace devserver_test
