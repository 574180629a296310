// The fault switches on a running server: each one as the client meets it, set at start
// or through the admin endpoint, aimed at one route.
#include <chrono>
#include <gtest/gtest.h>

#include "running_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "test_content.h"
#include "wire_request.h"

namespace devserver_test {
namespace {

using devserver::Route;

// Starts a real server with chosen fault switches and looks at what an HTTP client receives and
// what the log says. Each test fills a FaultSwitches, places it in a table for one route and
// starts the server with it, or starts with no faults and sets them through the admin endpoint.
// Counted switches are used up request by request, so the order of requests within a test is part
// of what it checks. Delay, throttle and cut stay in force. Log lines carry the route, the
// request, the outcome and the fault in parentheses.
constexpr char kVersionCheck[] = "mod=Version&ctl=Check&act=static_info&version=2";
// The size is relied on by number: the log lines expect 5000 bytes, the cut must be shorter than
// it, and the throttle times are worked out from it.
const std::string kBigFile(5000, 'b');

// Holds the server together with the log and the download directory it uses. Members are destroyed
// in reverse order of declaration, so the server goes first, while the log capture and the
// directory still exist. Keep the server declared after both.
class Faults : public ::testing::Test {
protected:
    Faults() {
        downloads.write("big.bin", kBigFile);
        downloads.write("a.png", "a");
    }

    // A server whose routes start with the given switches.
    RunningServer& start(const devserver::FaultTable& faults) {
        devserver::ServerSetup setup = testSetup(downloads.path());
        setup.faults = faults;
        setup.admin = true;
        // Calling start again replaces the server, so a reference from an earlier call must not be
        // used afterwards. The new server is built before the old one is destroyed, and for a
        // moment both exist.
        server = std::make_unique<RunningServer>(std::move(setup));
        return *server;
    }

    // Every other route keeps value-initialized switches, so a fault seen on one of them has
    // leaked from the given route.
    static devserver::FaultTable only(Route route, const devserver::FaultSwitches& switches) {
        devserver::FaultTable table{};
        table[static_cast<std::size_t>(route)] = switches;
        return table;
    }

    test_support::LogCapture log;
    test_support::TempDir downloads;
    std::unique_ptr<RunningServer> server;
};

// One request of each route, as the client sends it.
struct RouteRequest {
    Route route;
    std::function<httplib::Result(const RunningServer&)> send;
    // Ends with a space, so that the outcome can be appended directly to form the start of a log
    // line.
    const char* logPrefix;
};

std::vector<RouteRequest> routeRequests() {
    return {
        {Route::Manifest, [](const RunningServer& s) { return s.get("/manifest.xml"); }, "manifest GET /manifest.xml "},
        {Route::Game, [](const RunningServer& s) { return s.postGame(composeForm(kVersionCheck)); },
         "game POST /index.php "},
        {Route::Files, [](const RunningServer& s) { return s.get("/download/big.bin"); }, "files GET /download/big.bin "},
    };
}

TEST_F(Faults, FailResetsTheNextRequestsOfItsRouteWithoutAReply) {
    for (const RouteRequest& request : routeRequests()) {
        SCOPED_TRACE(devserver::routeName(request.route));
        devserver::FaultSwitches switches;
        switches.fail = 2;
        // A fresh server for each route, so no count is left over from the route before.
        RunningServer& running = start(only(request.route, switches));
        log.clear();
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto result = request.send(running);
            EXPECT_FALSE(result);
            // Read means that the connection was made and the request sent, but no answer came. A
            // refused connection would give a different error and would not prove that the fault
            // was at work.
            EXPECT_EQ(result.error(), httplib::Error::Read) << httplib::to_string(result.error());
        }
        const auto after = request.send(running);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->status, 200);
        EXPECT_EQ(log.linesStartingWith(std::string(request.logPrefix) + "reset 0 bytes (fail)").size(), 2u)
            << ::testing::PrintToString(log.lines());
    }
}

TEST_F(Faults, FailModeServerErrorAnswers500) {
    devserver::FaultSwitches switches;
    switches.fail = 1;
    switches.failMode = devserver::FailMode::ServerError;
    RunningServer& running = start(only(Route::Game, switches));
    const auto failed = running.getGame(composeForm(kVersionCheck));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
    const auto after = running.getGame(composeForm(kVersionCheck));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    // In this mode the client does get an answer, so the log gives a status and a body size where
    // a reset shows "reset 0 bytes".
    EXPECT_EQ(log.linesStartingWith("game GET /index.php 500 17 bytes (fail 500)").size(), 1u)
        << ::testing::PrintToString(log.lines());
}

TEST_F(Faults, SwitchesAimedAtOneRouteLeaveTheOthersAlone) {
    devserver::FaultSwitches switches;
    // Both a counted and a standing switch are set. If either leaked, the other routes would lose
    // their answer or have it broken off after one byte.
    switches.fail = 5;
    switches.cut = 1;
    RunningServer& running = start(only(Route::Files, switches));
    for (const RouteRequest& request : routeRequests()) {
        if (request.route == Route::Files) continue;
        SCOPED_TRACE(devserver::routeName(request.route));
        const auto result = request.send(running);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
    }
}

TEST_F(Faults, CorruptInvertsEveryByteOfTheNextBodies) {
    devserver::FaultTable table{};
    table[static_cast<std::size_t>(Route::Game)].corrupt = 1;
    table[static_cast<std::size_t>(Route::Files)].corrupt = 1;
    RunningServer& running = start(table);

    const auto corruptFile = running.get("/download/big.bin");
    ASSERT_TRUE(corruptFile);
    EXPECT_EQ(corruptFile->status, 200);
    // Inverting keeps the length, so the size in the log is still 5000. The letter b is 0x62 and
    // becomes 0x9D; the cast is needed because ~ yields an int.
    EXPECT_EQ(corruptFile->body, std::string(kBigFile.size(), static_cast<char>(~'b')));
    EXPECT_EQ(running.get("/download/big.bin")->body, kBigFile);

    const auto corruptReply = running.getGame(composeForm(kVersionCheck));
    ASSERT_TRUE(corruptReply);
    EXPECT_EQ(corruptReply->status, 200);
    EXPECT_FALSE(isPackedAlphabet(corruptReply->body));
    // Inverted bytes fall outside the packed alphabet, and unpackReply gives -1 for such a body.
    // The next reply unpacks to an array again, which shows that the count of one is used up.
    EXPECT_EQ(unpackReply(corruptReply->body), Json::Value(-1));
    EXPECT_TRUE(unpackReply(running.getGame(composeForm(kVersionCheck))->body).isArray());
    EXPECT_EQ(log.linesStartingWith("files GET /download/big.bin 200 5000 bytes (corrupt)").size(), 1u);
}

TEST_F(Faults, EmptyAnswers200WithNoBody) {
    devserver::FaultSwitches switches;
    switches.empty = 1;
    RunningServer& running = start(only(Route::Game, switches));
    const auto empty = running.getGame(composeForm(kVersionCheck));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 200);
    // The status stays 200, so a client that looks only at the status would take this for a good
    // reply.
    EXPECT_EQ(empty->body, "");
    EXPECT_FALSE(running.getGame(composeForm(kVersionCheck))->body.empty());
    EXPECT_EQ(log.linesStartingWith("game GET /index.php 200 0 bytes (empty)").size(), 1u);
}

TEST_F(Faults, FailingRequestsDoNotUseUpTheBodySwitches) {
    devserver::FaultSwitches switches;
    switches.fail = 1;
    switches.empty = 1;
    switches.corrupt = 1;
    RunningServer& running = start(only(Route::Files, switches));
    // With one of each set, the four requests get a reset, an empty body, the inverted byte and
    // finally the plain file. If the failing request also used up the others, the second answer
    // would already be the plain "a".
    EXPECT_FALSE(running.get("/download/a.png"));
    EXPECT_EQ(running.get("/download/a.png")->body, "");
    EXPECT_EQ(running.get("/download/a.png")->body, std::string(1, static_cast<char>(~'a')));
    EXPECT_EQ(running.get("/download/a.png")->body, "a");
}

TEST_F(Faults, CutClosesTheConnectionAfterKBytes) {
    devserver::FaultSwitches switches;
    switches.cut = 100;
    RunningServer& running = start(only(Route::Files, switches));
    for (int attempt = 0; attempt < 2; ++attempt) {  // standing: every transfer
        std::string received;
        // The bytes are gathered in a receiver because the broken transfer yields no result to
        // read a body from. Returning true keeps the client reading, so it is the server that ends
        // the transfer.
        const auto result = running.client()->Get("/download/big.bin", [&](const char* data, size_t length) {
            received.append(data, length);
            return true;
        });
        EXPECT_FALSE(result);
        EXPECT_EQ(received, kBigFile.substr(0, 100));
    }
    // A body no longer than the cut goes out whole.
    EXPECT_EQ(running.get("/download/a.png")->body, "a");
    // The size logged is what went out, 100, with the full size in the parentheses. The count is
    // two because the small file was not cut.
    EXPECT_EQ(log.linesStartingWith("files GET /download/big.bin 200 100 bytes (cut at 100 of 5000)").size(), 2u)
        << ::testing::PrintToString(log.lines());
}

TEST_F(Faults, DelayHoldsTheAnswerBack) {
    devserver::FaultSwitches switches;
    switches.delay = 300;
    RunningServer& running = start(only(Route::Manifest, switches));
    const auto begin = std::chrono::steady_clock::now();
    const auto result = running.get("/manifest.xml");
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    // Only a lower bound is checked, so a slow machine cannot fail the test. The steady clock
    // keeps changes of the system time out of the measurement.
    EXPECT_GE(elapsed, std::chrono::milliseconds(300));
}

TEST_F(Faults, ThrottleSpreadsTheBodyOverTime) {
    devserver::FaultSwitches switches;
    switches.throttle = 10000;  // 5000 bytes take half a second
    RunningServer& running = start(only(Route::Files, switches));
    const auto begin = std::chrono::steady_clock::now();
    const auto result = running.get("/download/big.bin");
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    ASSERT_TRUE(result);
    // Throttling must slow the body down without losing any of it, so the content is compared as
    // well as the time.
    EXPECT_EQ(result->body, kBigFile);
    EXPECT_GE(elapsed, std::chrono::milliseconds(500));
}

TEST_F(Faults, StoppingTheServerEndsAThrottledTransfer) {
    devserver::FaultSwitches switches;
    switches.throttle = 10;  // 5000 bytes would take over eight minutes
    // This client stands apart from the RunningServer because the other thread destroys that
    // object during the request. The port is read before the thread starts.
    httplib::Client client("127.0.0.1", start(only(Route::Files, switches)).port());
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Destroys the server while the main thread is still waiting in Get. The pause gives the
        // transfer time to begin.
        server.reset();
    });
    EXPECT_FALSE(client.Get("/download/big.bin"));
    // Must be reached on every path, since destroying a thread that is still joinable ends the
    // program. The check above is therefore an EXPECT, which does not leave the test.
    stopper.join();
}

TEST_F(Faults, AdminEndpointSetsClearsAndReportsSwitches) {
    RunningServer& running = start({});
    const auto set = running.setFaults(R"({"route": "files", "fail": 1, "fail_mode": "500", "delay": 20})");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, 200);
    Json::Value table = parseJson(set->body);
    EXPECT_EQ(table["files"]["fail"], 1);
    EXPECT_EQ(table["files"]["fail_mode"], "500");
    EXPECT_EQ(table["files"]["delay"], 20);
    EXPECT_EQ(table["game"]["fail"], 0);

    // The single failure set through the endpoint is used up here, so the next request for the
    // same file succeeds.
    EXPECT_EQ(running.get("/download/a.png")->status, 500);
    EXPECT_EQ(running.get("/download/a.png")->status, 200);

    ASSERT_TRUE(running.setFaults(R"({"corrupt": 3})"));  // every route
    // A clear with a route resets that route alone: game goes back to 0 while manifest and files
    // keep their 3.
    ASSERT_TRUE(running.setFaults(R"({"route": "game", "clear": true})"));
    const auto report = running.get("/admin/faults");
    ASSERT_TRUE(report);
    table = parseJson(report->body);
    EXPECT_EQ(table["manifest"]["corrupt"], 3);
    EXPECT_EQ(table["files"]["corrupt"], 3);
    // Survives the request that set only "corrupt", because a request changes just the switches it
    // names.
    EXPECT_EQ(table["files"]["delay"], 20);
    EXPECT_EQ(table["game"]["corrupt"], 0);
    EXPECT_TRUE(log.contains("admin GET /admin/faults 200 " + std::to_string(report->body.size()) + " bytes"));
}

TEST_F(Faults, AdminEndpointRefusesBadRequestsWhole) {
    RunningServer& running = start({});
    struct Case {
        const char* body;
        const char* error;
    };
    // Some bodies hold a valid "fail" of 1 next to the mistake, to show that the good part is not
    // applied either.
    const Case cases[] = {
        {"{ fail", "not JSON"},
        {"[1]", "a fault request is a JSON object\n"},
        {R"({"route": "all", "fail": 1})", "unknown route \"all\" (manifest, game or files)\n"},
        {R"({"fail": 1, "explode": 1})", "unknown fault switch \"explode\"\n"},
        {R"({"fail": -1})", "fail takes a whole number from 0 to 1000000000, not \"-1\"\n"},
        {R"({"fail": 1, "fail_mode": "drop"})", "fail_mode is \"reset\" or \"500\", not \"drop\"\n"},
        {R"({"delay": 1.5})", "delay takes a whole number or a text\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto result = running.setFaults(c.body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400);
        // Searching backwards from position 0 tests whether the body starts with the text. That
        // leaves room for more after "not JSON", where the entry has no line end.
        EXPECT_EQ(result->body.rfind(c.error, 0), 0u) << result->body;
    }
    const auto report = running.get("/admin/faults");
    ASSERT_TRUE(report);
    // Checked once after all the refusals, so a change left by any of them would show.
    EXPECT_EQ(parseJson(report->body), devserver::describeFaults(devserver::FaultTable{}));
}

TEST(FaultsWithoutAdmin, TheAdminEndpointDoesNotExist) {
    RunningServer running(testSetup());
    const auto result = running.setFaults(R"({"fail": 1})");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
    // The refused request must not have set a failure, and the ordinary routes work without the
    // endpoint.
    EXPECT_EQ(running.get("/manifest.xml")->status, 200);
}

}  // namespace
}  // namespace devserver_test
