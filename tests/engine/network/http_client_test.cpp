/*
 * Drives HttpClient against a real HTTP server on the loopback address. Requests go out from the
 * test's thread, the transfers run on another, and the responses wait in the scheduler's queue
 * until the test runs it; the usual handler then stores an Outcome, which the test looks up by its
 * tag. Chained fetches and progress reports call back on the transfer thread instead, so what they
 * record is guarded by a mutex. The last test uses the shared client, whose responses arrive while
 * the director's frames are stepped.
 */
#include "engine/network/http_client.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "engine/base/frame_loop_fixture.h"
#include "engine/base/release_pool.h"
#include "engine/base/scheduler.h"
#include "engine/network/http_transfer.h"
#include "engine/network/http_transfer_queue.h"
#include "support/log_capture.h"
#include "loopback_server.h"

namespace {

using engine::HttpClient;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using network_test::LoopbackServer;
using namespace std::chrono_literals;

// Far beyond any loopback transfer here; reaching it means a response never came.
constexpr auto kDeliveryDeadline = 20s;
constexpr auto kPollPause = 2ms;

// Calls step (which runs the main thread's queue) until done, or until the deadline.
void pollUntil(const std::function<bool()>& done, const std::function<void()>& step) {
    // The steady clock ignores changes to the system time. At the deadline the loop simply ends
    // without reporting anything, so the caller has to check its condition again, as
    // runUntilOutcomes() does with its count.
    const auto deadline = std::chrono::steady_clock::now() + kDeliveryDeadline;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        step();
        std::this_thread::sleep_for(kPollPause);
    }
}

// Holds copies of what the response said, so it stays readable after the response has been
// released.
struct Outcome {
    std::string tag;
    bool succeeded;
    long statusCode;
    std::string body;
    std::string errorText;
};

// A handler target that says when it dies.
class TrackedTarget : public engine::Ref {
public:
    // The flag belongs to the test and must outlive the target, since the destructor writes
    // through the pointer.
    explicit TrackedTarget(bool* destroyed) : destroyed_(destroyed) {}
    ~TrackedTarget() override { *destroyed_ = true; }
    void onResponse(HttpClient*, HttpResponse* response) { handledTags.push_back(response->getRequest()->getTag()); }

    std::vector<std::string> handledTags;

private:
    bool* destroyed_;
};

// Collects progress reports through the member-function form of the receiver.
struct ProgressRecorder {
    struct Report {
        std::thread::id thread;
        void* opaque;
        double downloadTotal;
        double downloaded;
    };
    // Runs on the transfer thread while the test may be reading on the main one, hence the lock.
    // The two unnamed values are not recorded.
    void onProgress(void* opaque, double downloadTotal, double downloaded, double, double) {
        std::lock_guard<std::mutex> lock(mutex);
        reports.push_back({std::this_thread::get_id(), opaque, downloadTotal, downloaded});
    }
    // Returns a copy, so the test can walk through the reports without holding the lock.
    std::vector<Report> taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return reports;
    }

    std::mutex mutex;
    std::vector<Report> reports;
};

class HttpClientTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so autoreleased requests and responses,
    // whose handlers point at the fixture, do not outlast it in the pool.
    void TearDown() override { engine::ReleasePool::getInstance().drain(); }

    // An autoreleased request whose handler records its outcome, and checks that it runs
    // on the main thread while the test runs the scheduler's queue.
    HttpRequest* makeRequest(const std::string& url, const std::string& tag, HttpMethod method = HttpMethod::Get,
                             const std::string& body = std::string()) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url);
        request->setTag(tag);
        request->setMethod(method);
        request->setBody(body);
        request->setResponseCallback(nullptr, [this](HttpClient* client, HttpResponse* response) {
            EXPECT_EQ(client, &client_);
            // The flag tells a handler called by runMainThreadQueue() from one called directly,
            // for instance from inside send(). Both would be on the main thread, so the thread
            // check below could not tell them apart.
            EXPECT_TRUE(runningQueue_) << "handler outside the main-thread queue";
            EXPECT_EQ(std::this_thread::get_id(), mainThread_);
            outcomes_.push_back({response->getRequest()->getTag(), response->isSucceeded(), response->getStatusCode(),
                                 response->getBodyText(), response->getErrorText()});
        });
        return request;
    }

    void send(const std::string& path, const std::string& tag, HttpMethod method = HttpMethod::Get,
              const std::string& body = std::string()) {
        client_.send(makeRequest(server_.url(path), tag, method, body));
    }

    void runQueueOnce() {
        runningQueue_ = true;
        scheduler_.runMainThreadQueue();
        runningQueue_ = false;
    }

    // The outcome of the request with tag; transfers side by side end in any order.
    const Outcome& outcomeOf(const std::string& tag) const {
        // Static because a reference to it is returned. Its status of -1 equals no expected
        // status, so looking up a tag that never arrived fails the test's checks instead of
        // reading past the end of the vector.
        static const Outcome none{"", false, -1, "", "no outcome"};
        const auto found =
            std::find_if(outcomes_.begin(), outcomes_.end(), [&](const Outcome& o) { return o.tag == tag; });
        // The reference points into outcomes_ and is good only until another handler appends to
        // it.
        return found == outcomes_.end() ? none : *found;
    }

    // Runs the main-thread queue until count outcomes have arrived.
    void runUntilOutcomes(std::size_t count) {
        // count is the total since the test began, not the number of new outcomes: after waiting
        // for 1, the next wait asks for 2.
        pollUntil([&] { return outcomes_.size() >= count; }, [this] { runQueueOnce(); });
        // Asks for equality, so a handler called twice in the same queue run shows up too. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(outcomes_.size(), count);
    }

    LoopbackServer server_;  // outlives the client, so no transfer sees it vanish
    engine::Scheduler scheduler_;
    // Declared after the scheduler whose address it takes, so it is built later and destroyed
    // earlier.
    HttpClient client_{&scheduler_};
    std::vector<Outcome> outcomes_;
    bool runningQueue_ = false;
    const std::thread::id mainThread_ = std::this_thread::get_id();
};

TEST_F(HttpClientTest, GetAndPostBodiesArriveWhole) {
    // The length is given because the literal contains a zero byte; without it the string would
    // end after the a. The five bytes are a, zero, b, FF and the newline.
    const std::string binary("a\0b\xff\n", 5);
    send("/echo", "get");
    send("/echo", "post", HttpMethod::Post, binary);
    send("/echo", "empty post", HttpMethod::Post);
    runUntilOutcomes(3);

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"get", "GET:"}, {"post", "POST:" + binary}, {"empty post", "POST:"}};
    for (const auto& [tag, body] : expected) {
        SCOPED_TRACE(tag);
        const Outcome& outcome = outcomeOf(tag);
        EXPECT_TRUE(outcome.succeeded);
        EXPECT_EQ(outcome.statusCode, 200);
        EXPECT_EQ(outcome.body, body);
        EXPECT_EQ(outcome.errorText, "");
    }
}

TEST_F(HttpClientTest, TransfersRunSideBySide) {
    // The slow transfer first: a client running transfers one after another would answer
    // the quick ones after it.
    send("/chunks", "slow");
    for (const char* tag : {"one", "two", "three", "four"}) send("/echo", tag);
    runUntilOutcomes(5);
    // The server pauses 20 ms before each of the 8 chunks, so the slow answer takes at least 160
    // ms, which gives the four echoes time to finish first.
    EXPECT_EQ(outcomes_.back().tag, "slow");
}

TEST_F(HttpClientTest, RequestsOneAfterAnotherShareOneKeptConnection) {
    for (std::size_t sent = 1; sent <= 4; ++sent) {
        send("/echo", std::to_string(sent));
        // Each outcome is awaited before the next send, so the connection is idle again and can be
        // reused. Requests under way together would need several connections.
        runUntilOutcomes(sent);
    }
    // The client's port stands for the connection as the server sees it: a kept connection shows
    // the same port for each arrival.
    for (const LoopbackServer::Arrival& arrival : server_.arrivals())
        EXPECT_EQ(arrival.clientPort, server_.arrivals().front().clientPort) << "a new connection for " << arrival.path;
}

struct StatusCase {
    int status;
    bool succeeded;
};

TEST_F(HttpClientTest, OnlyStatusesIn2xxSucceed) {
    // 299 and 300 are the two sides of the upper limit. The server sends its 302 without a
    // Location header, so there is nowhere to follow it to.
    const std::vector<StatusCase> cases = {{200, true}, {204, true}, {299, true}, {300, false},
                                           {302, false}, {404, false}, {500, false}};
    for (const StatusCase& c : cases) send("/status/" + std::to_string(c.status), std::to_string(c.status));
    runUntilOutcomes(cases.size());
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.status);
        const Outcome& outcome = outcomeOf(std::to_string(c.status));
        EXPECT_EQ(outcome.statusCode, c.status);
        EXPECT_EQ(outcome.succeeded, c.succeeded);
        // A refusing status is still a complete transfer: it does not succeed, yet its error text
        // stays empty, unlike that of the transport failures in the next test.
        EXPECT_EQ(outcome.errorText, "");
    }
    EXPECT_EQ(outcomeOf("404").body, "status 404") << "a refused answer keeps its body";
}

TEST_F(HttpClientTest, TransportFailuresEndAsFailedResponsesAndLogTheirReason) {
    std::string refusedUrl;
    {
        // The server is stopped at the end of this block, which leaves an address whose port has
        // no listener, so connecting to it is refused.
        LoopbackServer gone;
        refusedUrl = gone.url("/echo");
    }
    // Shorter than the 5 seconds of kGateLimit, so the client gives up before the gate would let
    // the answer through.
    client_.setReadTimeout(1s);
    struct FailureCase {
        std::string tag;
        std::string url;
        std::string logged;  // the log line's end
    };
    // The refused address carries a query to show that the log leaves it out: the loop below
    // expects the address only up to the question mark, and the last loop searches all the lines
    // for the query's value.
    const std::vector<FailureCase> cases = {
        {"refused", refusedUrl + "?session=secret", "(Connection refused)"},
        {"empty address", "", "failed: URL using bad/illegal format or missing URL"},
        {"read time-out", server_.url("/gate"), "Less than 1 bytes/sec transferred the last 1 seconds"},
        {"refusing status", server_.url("/status/404"), "answered HTTP 404"},
    };
    // Has to exist before the first send, or a line logged early could be missed.
    test_support::LogCapture log;
    for (const FailureCase& c : cases) client_.send(makeRequest(c.url, c.tag));
    runUntilOutcomes(cases.size());

    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.tag);
        const Outcome& outcome = outcomeOf(c.tag);
        EXPECT_FALSE(outcome.succeeded);
        // Without a question mark find() returns npos, and substr() then keeps the whole address.
        // For the empty address the prefix searched for ends in two spaces.
        const std::string address = c.url.substr(0, c.url.find('?'));
        const std::vector<std::string> lines = log.linesStartingWith("HTTP: GET " + address + " ");
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(log.lines());
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        // This answer did arrive, with a status and a body, so the checks for a transfer without
        // any answer do not apply to it.
        if (c.tag == "refusing status") continue;
        EXPECT_EQ(outcome.statusCode, 0);
        EXPECT_NE(outcome.errorText, "");
        EXPECT_EQ(outcome.body, "");
    }
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_EQ(server_.gatePassed(), 0) << "the client waited for the answer instead of timing out";
}

TEST_F(HttpClientTest, TransferThreadFetchesAnswerWithoutTheMainThreadAndMayFetchAgain) {
    struct Answer {
        std::thread::id thread;
        long status;
        std::string body;
    };
    std::mutex mutex;
    std::vector<Answer> answers;
    const auto record = [&](engine::HttpTransferResult& result) {
        std::lock_guard<std::mutex> lock(mutex);
        answers.push_back({std::this_thread::get_id(), result.statusCode, std::string(result.body.begin(), result.body.end())});
    };
    // Built here and kept in a local because the first callback reads it by reference, on the
    // transfer thread, after the call below may have returned.
    const std::string second = server_.url("/status/404");
    client_.fetchOnTransferThread(server_.url("/echo"), [&](engine::HttpTransferResult& result) {
        // Recorded before the second fetch is started, so answers[0] belongs to /echo and
        // answers[1] to /status/404.
        record(result);
        client_.fetchOnTransferThread(second, record);  // chained from the transfer thread
    });
    // The main-thread queue is never run here.
    pollUntil([&] { std::lock_guard<std::mutex> lock(mutex); return answers.size() == 2; }, [] {});
    // pollUntil() may have stopped at its deadline with a callback still to come, so reading the
    // answers needs the lock here as well.
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].body, "GET:");
    EXPECT_EQ(answers[1].status, 404);
    for (const Answer& answer : answers) EXPECT_NE(answer.thread, mainThread_);
    runQueueOnce();
    EXPECT_TRUE(outcomes_.empty()) << "nothing was handed to the main thread";
}

TEST_F(HttpClientTest, ProgressReceiverHearsGrowingBytesOnTheTransferThread) {
    ProgressRecorder recorder;
    client_.setProgressReceiver(&recorder, &ProgressRecorder::onProgress);
    HttpRequest* request = makeRequest(server_.url("/chunks"), "download");
    client_.send(request);
    runUntilOutcomes(1);

    const std::vector<ProgressRecorder::Report> reports = recorder.taken();
    ASSERT_FALSE(reports.empty());
    // 8 chunks of 65536 bytes make 524288, which a double holds exactly, so the last report can be
    // compared for equality.
    const double size = double(LoopbackServer::kChunkSize * LoopbackServer::kChunkCount);
    std::size_t growths = 0;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_NE(reports[i].thread, mainThread_);
        EXPECT_EQ(reports[i].opaque, request);
        // Reports may repeat a count, so equal neighbours are accepted and only real increases
        // count as growth. A single growth would mean that the body was reported in one piece.
        if (i > 0) {
            EXPECT_GE(reports[i].downloaded, reports[i - 1].downloaded);
            if (reports[i].downloaded > reports[i - 1].downloaded) ++growths;
        }
    }
    EXPECT_GT(growths, 1u) << "the chunks arrive apart, so the count grows in several steps";
    EXPECT_EQ(reports.back().downloaded, size);
    EXPECT_EQ(reports.back().downloadTotal, size);

    // Clearing the receiver is checked by a second download that must add no report. It also
    // matters because recorder is a local, which the fixture's client outlives.
    client_.setProgressReceiver(nullptr, nullptr);
    send("/chunks", "unheard");
    runUntilOutcomes(2);
    EXPECT_EQ(recorder.taken().size(), reports.size());
}

TEST_F(HttpClientTest, ShutdownCutsTheTransferAndDropsEverythingPending) {
    bool targetDestroyed = false;
    auto* target = new TrackedTarget(&targetDestroyed);
    // As many held transfers as run at once, so the last request waits its turn.
    const int held = static_cast<int>(engine::HttpTransferQueue::kMaxTransfersAtOnce);
    for (int i = 0; i < held; ++i) send("/gate", "held");
    HttpRequest* queued = makeRequest(server_.url("/echo"), "queued");
    // Replaces the recording handler from makeRequest(), so that the target's destruction shows
    // when the request itself is freed.
    queued->setResponseCallback(target, &TrackedTarget::onResponse);
    target->release();  // the queued request keeps it
    client_.send(queued);
    // Without this wait, shutdown could come before the transfers had reached the server, and the
    // test would not show that running ones are cut.
    server_.waitUntilGateHeld(held);

    client_.shutdown();
    EXPECT_EQ(server_.gatePassed(), 0) << "shutdown waited for the running transfers to end";
    runQueueOnce();
    // The pool still holds the autoreleased request, and through it the target, so the check of
    // targetDestroyed below only means something after this.
    engine::ReleasePool::getInstance().drain();
    EXPECT_TRUE(outcomes_.empty());
    // Exactly the held requests reached the server; the queued one never left the client.
    EXPECT_EQ(server_.arrivedPaths(), std::vector<std::string>(held, "/gate"));
    EXPECT_TRUE(targetDestroyed) << "the dropped request still holds its target";

    // A shut down client takes new requests again, and this one is the first to leave an outcome.
    send("/echo", "after shutdown");
    runUntilOutcomes(1);
    EXPECT_EQ(outcomes_[0].tag, "after shutdown");
    EXPECT_TRUE(outcomes_[0].succeeded);
}

TEST_F(HttpClientTest, TargetLivesUntilItsResponseIsHandled) {
    bool targetDestroyed = false;
    auto* target = new TrackedTarget(&targetDestroyed);
    target->retain();  // the test looks at it after the request has let go
    HttpRequest* request = makeRequest(server_.url("/echo"), "kept");
    request->setResponseCallback(target, &TrackedTarget::onResponse);
    // One count from new, one from retain() above and one held by the request.
    EXPECT_EQ(target->getReferenceCount(), 3u);
    client_.send(request);
    engine::ReleasePool::getInstance().drain();  // only the client holds the request now

    pollUntil([&] { return !target->handledTags.empty(); }, [this] { runQueueOnce(); });
    EXPECT_EQ(target->handledTags, std::vector<std::string>{"kept"});
    engine::ReleasePool::getInstance().drain();  // the response, which holds the request
    EXPECT_EQ(target->getReferenceCount(), 2u) << "the handled request let its target go";
    // Gives back the two counts the test owns, from new and from retain(); the second release
    // destroys the target.
    target->release();
    target->release();
    EXPECT_TRUE(targetDestroyed);
}

// Supplies the frame loop through its base class, as the shared client is served by stepped frames
// and not by a scheduler the test owns.
class HttpClientFrameTest : public engine_test::FrameLoopTest {};

TEST_F(HttpClientFrameTest, SharedClientDeliversDuringTheDirectorsFrame) {
    LoopbackServer server;
    bool insideFrame = false;
    std::vector<std::string> handled;
    HttpRequest* request = HttpRequest::create();
    request->setUrl(server.url("/echo"));
    request->setResponseCallback(nullptr, [&](HttpClient* client, HttpResponse* response) {
        EXPECT_EQ(client, HttpClient::getInstance());
        EXPECT_TRUE(insideFrame);
        handled.push_back(response->getBodyText());
    });
    HttpClient::getInstance()->send(request);

    // insideFrame is true only while stepFrames() runs, so a handler called from send() or between
    // two frames fails its check.
    pollUntil([&] { return !handled.empty(); }, [&] {
        insideFrame = true;
        stepFrames(1);
        insideFrame = false;
    });
    EXPECT_EQ(handled, std::vector<std::string>{"GET:"});
    // Closes the kept connection, which the server would otherwise wait out when it stops.
    HttpClient::getInstance()->shutdown();
}

}  // namespace
