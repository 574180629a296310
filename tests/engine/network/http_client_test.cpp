#include "engine/network/http_client.h"

#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "engine/base/frame_loop_fixture.h"
#include "engine/base/release_pool.h"
#include "engine/base/scheduler.h"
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
    const auto deadline = std::chrono::steady_clock::now() + kDeliveryDeadline;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        step();
        std::this_thread::sleep_for(kPollPause);
    }
}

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
    void onProgress(void* opaque, double downloadTotal, double downloaded, double, double) {
        std::lock_guard<std::mutex> lock(mutex);
        reports.push_back({std::this_thread::get_id(), opaque, downloadTotal, downloaded});
    }
    std::vector<Report> taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return reports;
    }

    std::mutex mutex;
    std::vector<Report> reports;
};

class HttpClientTest : public ::testing::Test {
protected:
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

    // Runs the main-thread queue until count outcomes have arrived.
    void runUntilOutcomes(std::size_t count) {
        pollUntil([&] { return outcomes_.size() >= count; }, [this] { runQueueOnce(); });
        ASSERT_EQ(outcomes_.size(), count);
    }

    LoopbackServer server_;  // outlives the client, so no transfer sees it vanish
    engine::Scheduler scheduler_;
    HttpClient client_{&scheduler_};
    std::vector<Outcome> outcomes_;
    bool runningQueue_ = false;
    const std::thread::id mainThread_ = std::this_thread::get_id();
};

TEST_F(HttpClientTest, GetAndPostBodiesArriveWhole) {
    const std::string binary("a\0b\xff\n", 5);
    send("/echo", "get");
    send("/echo", "post", HttpMethod::Post, binary);
    send("/echo", "empty post", HttpMethod::Post);
    runUntilOutcomes(3);

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"get", "GET:"}, {"post", "POST:" + binary}, {"empty post", "POST:"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(outcomes_[i].tag, expected[i].first);
        EXPECT_TRUE(outcomes_[i].succeeded);
        EXPECT_EQ(outcomes_[i].statusCode, 200);
        EXPECT_EQ(outcomes_[i].body, expected[i].second);
        EXPECT_EQ(outcomes_[i].errorText, "");
    }
}

TEST_F(HttpClientTest, TransfersRunInSendOrderOnOneKeptConnection) {
    // The slow transfer first: a client running transfers side by side would answer the
    // quick ones before it.
    send("/chunks", "slow");
    for (const char* tag : {"one", "two", "three", "four"}) send("/echo", tag);
    runUntilOutcomes(5);

    std::vector<std::string> tags;
    for (const Outcome& outcome : outcomes_) tags.push_back(outcome.tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"slow", "one", "two", "three", "four"}));
    EXPECT_EQ(server_.arrivedPaths(), (std::vector<std::string>{"/chunks", "/echo", "/echo", "/echo", "/echo"}));
    for (const LoopbackServer::Arrival& arrival : server_.arrivals())
        EXPECT_EQ(arrival.clientPort, server_.arrivals().front().clientPort) << "a new connection for " << arrival.path;
}

struct StatusCase {
    int status;
    bool succeeded;
};

TEST_F(HttpClientTest, OnlyStatusesIn2xxSucceed) {
    const std::vector<StatusCase> cases = {{200, true}, {204, true}, {299, true}, {300, false},
                                           {302, false}, {404, false}, {500, false}};
    for (const StatusCase& c : cases) send("/status/" + std::to_string(c.status), std::to_string(c.status));
    runUntilOutcomes(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].status);
        EXPECT_EQ(outcomes_[i].statusCode, cases[i].status);
        EXPECT_EQ(outcomes_[i].succeeded, cases[i].succeeded);
        EXPECT_EQ(outcomes_[i].errorText, "");
    }
    EXPECT_EQ(outcomes_[5].body, "status 404") << "a refused answer keeps its body";
}

TEST_F(HttpClientTest, TransportFailuresEndAsFailedResponses) {
    std::string refusedUrl;
    {
        LoopbackServer gone;
        refusedUrl = gone.url("/echo");
    }
    client_.setReadTimeout(1s);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"refused", refusedUrl}, {"empty address", ""}, {"no host", "http://"}, {"read time-out", server_.url("/gate")}};
    for (const auto& c : cases) client_.send(makeRequest(c.second, c.first));
    runUntilOutcomes(cases.size());

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        EXPECT_EQ(outcomes_[i].tag, cases[i].first);
        EXPECT_FALSE(outcomes_[i].succeeded);
        EXPECT_EQ(outcomes_[i].statusCode, 0);
        EXPECT_NE(outcomes_[i].errorText, "");
        EXPECT_EQ(outcomes_[i].body, "");
    }
    EXPECT_EQ(server_.gatePassed(), 0) << "the client waited for the answer instead of timing out";
}

TEST_F(HttpClientTest, ProgressReceiverHearsGrowingBytesOnTheTransferThread) {
    ProgressRecorder recorder;
    client_.setProgressReceiver(&recorder, &ProgressRecorder::onProgress);
    HttpRequest* request = makeRequest(server_.url("/chunks"), "download");
    client_.send(request);
    runUntilOutcomes(1);

    const std::vector<ProgressRecorder::Report> reports = recorder.taken();
    ASSERT_FALSE(reports.empty());
    const double size = double(LoopbackServer::kChunkSize * LoopbackServer::kChunkCount);
    std::size_t growths = 0;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_NE(reports[i].thread, mainThread_);
        EXPECT_EQ(reports[i].opaque, request);
        if (i > 0) {
            EXPECT_GE(reports[i].downloaded, reports[i - 1].downloaded);
            if (reports[i].downloaded > reports[i - 1].downloaded) ++growths;
        }
    }
    EXPECT_GT(growths, 1u) << "the chunks arrive apart, so the count grows in several steps";
    EXPECT_EQ(reports.back().downloaded, size);
    EXPECT_EQ(reports.back().downloadTotal, size);

    client_.setProgressReceiver(nullptr, nullptr);
    send("/chunks", "unheard");
    runUntilOutcomes(2);
    EXPECT_EQ(recorder.taken().size(), reports.size());
}

TEST_F(HttpClientTest, ShutdownCutsTheTransferAndDropsEverythingPending) {
    bool targetDestroyed = false;
    auto* target = new TrackedTarget(&targetDestroyed);
    HttpRequest* held = makeRequest(server_.url("/gate"), "held");
    HttpRequest* queued = makeRequest(server_.url("/echo"), "queued");
    queued->setResponseCallback(target, &TrackedTarget::onResponse);
    target->release();  // the queued request keeps it
    client_.send(held);
    client_.send(queued);
    server_.waitUntilGateHeld();

    client_.shutdown();
    EXPECT_EQ(server_.gatePassed(), 0) << "shutdown waited for the running transfer to end";
    runQueueOnce();
    engine::ReleasePool::getInstance().drain();
    EXPECT_TRUE(outcomes_.empty());
    EXPECT_EQ(server_.arrivedPaths(), std::vector<std::string>{"/gate"});
    EXPECT_TRUE(targetDestroyed) << "the dropped request still holds its target";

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
    EXPECT_EQ(target->getReferenceCount(), 3u);
    client_.send(request);
    engine::ReleasePool::getInstance().drain();  // only the client holds the request now

    pollUntil([&] { return !target->handledTags.empty(); }, [this] { runQueueOnce(); });
    EXPECT_EQ(target->handledTags, std::vector<std::string>{"kept"});
    engine::ReleasePool::getInstance().drain();  // the response, which holds the request
    EXPECT_EQ(target->getReferenceCount(), 2u) << "the handled request let its target go";
    target->release();
    target->release();
    EXPECT_TRUE(targetDestroyed);
}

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
