// Kept-alive connections: request after request on one connection, as a production server
// serves them, and a reset fault that still reaches a client which resends a request its
// kept connection lost (libcurl does, as HTTP allows for idempotent requests).
#include <curl/curl.h>
#include <memory>
#include <gtest/gtest.h>

#include "running_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "test_content.h"

namespace devserver_test {
namespace {

// One libcurl easy handle used for request after request, so its connection is kept.
class KeptClient {
public:
    KeptClient() : handle_(curl_easy_init()) {
        curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &KeptClient::discard);
        curl_easy_setopt(handle_, CURLOPT_TIMEOUT, 5L);
    }
    ~KeptClient() { curl_easy_cleanup(handle_); }

    struct Outcome {
        bool answered;  // a complete HTTP answer arrived
        long status;
        long newConnections;
    };
    Outcome get(const std::string& url) {
        curl_easy_setopt(handle_, CURLOPT_URL, url.c_str());
        const CURLcode code = curl_easy_perform(handle_);
        Outcome outcome{code == CURLE_OK, 0, 0};
        curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &outcome.status);
        curl_easy_getinfo(handle_, CURLINFO_NUM_CONNECTS, &outcome.newConnections);
        return outcome;
    }

private:
    static size_t discard(char*, size_t size, size_t count, void*) { return size * count; }
    CURL* handle_;
};

class KeepAlive : public ::testing::Test {
protected:
    KeepAlive() {
        downloads.write("a.png", "a");
        devserver::ServerSetup setup = testSetup(downloads.path());
        setup.admin = true;
        server = std::make_unique<RunningServer>(std::move(setup));
    }
    std::string url() const { return "http://" + server->host() + "/download/a.png"; }

    test_support::LogCapture log;
    test_support::TempDir downloads;
    std::unique_ptr<RunningServer> server;
    KeptClient client;
};

TEST_F(KeepAlive, RequestsAfterTheFirstReuseItsConnection) {
    for (int request = 0; request < 3; ++request) {
        SCOPED_TRACE(request);
        const KeptClient::Outcome outcome = client.get(url());
        ASSERT_TRUE(outcome.answered);
        EXPECT_EQ(outcome.status, 200);
        EXPECT_EQ(outcome.newConnections, request == 0 ? 1 : 0);
    }
}

TEST_F(KeepAlive, ResetsSetWhileAConnectionIsKeptReachTheClientOneForOne) {
    for (const int resets : {1, 2}) {
        SCOPED_TRACE(resets);
        log.clear();
        ASSERT_TRUE(client.get(url()).answered);  // the connection is kept from here on
        ASSERT_EQ(server->setFaults(R"({"route":"files","fail":)" + std::to_string(resets) + "}")->status, 200);

        int failures = 0;
        while (!client.get(url()).answered && failures <= resets) ++failures;
        EXPECT_EQ(failures, resets);
        EXPECT_EQ(log.linesStartingWith("files GET /download/a.png reset 0 bytes (fail)").size(),
                  static_cast<std::size_t>(resets))
            << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.linesStartingWith("kept connection closed for a reset due: GET /download/a.png").size(), 1u)
            << "only the kept connection is closed without using the fault up";
    }
}

}  // namespace
}  // namespace devserver_test
