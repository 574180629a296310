// The port a dev server listens on is its own: a second server is refused there with the
// system's reason instead of sharing the port and half the traffic, while a stopped
// server's port can be taken again at once.
#include <cstring>
#include <gtest/gtest.h>

#include "running_server.h"
#include "support/log_capture.h"
#include "test_content.h"

namespace devserver_test {
namespace {

TEST(DevServerPort, APortAnotherServerListensOnIsRefusedWithTheSystemsReason) {
    RunningServer first(testSetup());
    ASSERT_GT(first.port(), 0);
    test_support::LogCapture log;
    devserver::DevServer second(testSetup());
    ASSERT_EQ(second.bind(first.port()), -1);
    EXPECT_FALSE(second.serve());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"cannot bind 127.0.0.1:" + std::to_string(first.port()) + ": " +
                                                    std::strerror(EADDRINUSE)});
    // Every request still reaches the first server.
    for (int i = 0; i < 8; ++i) {
        const auto result = first.get("/manifest.xml");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
    }
}

TEST(DevServerPort, AStoppedServersPortCanBeTakenAgainAtOnce) {
    int port = -1;
    {
        RunningServer earlier(testSetup());
        port = earlier.port();
        ASSERT_GT(port, 0);
        // The server closes each connection first, so the address lingers after it stops.
        const auto result = earlier.get("/manifest.xml");
        ASSERT_TRUE(result);
    }
    devserver::DevServer later(testSetup());
    EXPECT_EQ(later.bind(port), port);
}

}  // namespace
}  // namespace devserver_test
