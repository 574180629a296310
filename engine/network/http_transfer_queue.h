// The HTTP client's transfer thread: a locked queue of jobs, run side by side on one
// libcurl multi handle, which keeps the connections to each server alive and hands an
// idle one to the next transfer to that server.
//
// Jobs start in the order they were pushed, at most kMaxTransfersAtOnce at a time; the
// rest wait in the queue. Results and progress go to the sinks given at construction,
// called on the transfer thread, each result as its transfer ends (so not necessarily in
// push order). Destroying the queue drops the jobs still waiting, cuts the running ones
// (their results are not reported) and joins the thread.
#pragma once

#include <curl/curl.h>
#include <deque>
#include <memory>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include "engine/network/curl_transfer.h"
#include "engine/network/http_transfer.h"

namespace engine {

class HttpTransferQueue {
public:
    using ResultSink = std::function<void(HttpTransferResult result)>;

    static constexpr std::size_t kMaxTransfersAtOnce = 8;

    HttpTransferQueue(CurlTransfer::ProgressSink progress, ResultSink results);
    ~HttpTransferQueue();
    HttpTransferQueue(const HttpTransferQueue&) = delete;
    HttpTransferQueue& operator=(const HttpTransferQueue&) = delete;

    // Any thread. A job pushed by a result sink (the transfer thread) starts without the
    // thread waking itself.
    void push(HttpTransferJob job);

private:
    void run();
    // Moves waiting jobs onto the multi handle while there is room; false once stopping.
    bool startWaiting();
    // Whether a waiting job could start now.
    bool jobCanStart();
    // Reports and removes every transfer that has ended.
    void collectFinished();

    CurlTransfer::ProgressSink progress_;
    ResultSink results_;
    CURLM* multi_;                          // made before the thread, cleaned up after it
    std::mutex mutex_;                      // guards jobs_ and stopping_
    std::deque<HttpTransferJob> jobs_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<CurlTransfer>> running_;  // on the multi handle; transfer thread only
    std::vector<CURL*> idleHandles_;  // easy handles of ended transfers, reused; transfer thread only
    std::thread thread_;                    // started last, once the members above exist
};

}  // namespace engine
