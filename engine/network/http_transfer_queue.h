// The HTTP client's transfer thread: a locked queue of jobs run one after another on
// one CurlSession, in the order they were pushed.
//
// Results and progress go to the sinks given at construction, called on the transfer
// thread. Destroying the queue drops the jobs still waiting, cuts the running one (its
// result is not reported) and joins the thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include "engine/network/curl_session.h"
#include "engine/network/http_transfer.h"

namespace engine {

class HttpTransferQueue {
public:
    using ResultSink = std::function<void(HttpTransferResult result)>;

    HttpTransferQueue(CurlSession::ProgressSink progress, ResultSink results);
    ~HttpTransferQueue();
    HttpTransferQueue(const HttpTransferQueue&) = delete;
    HttpTransferQueue& operator=(const HttpTransferQueue&) = delete;

    // Any thread.
    void push(HttpTransferJob job);

private:
    void run();

    CurlSession::ProgressSink progress_;
    ResultSink results_;
    std::mutex mutex_;                      // guards jobs_ and stopping_
    std::condition_variable wake_;
    std::deque<HttpTransferJob> jobs_;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};       // cuts the running transfer
    std::thread thread_;                    // started last, once the members above exist
};

}  // namespace engine
