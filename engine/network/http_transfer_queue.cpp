/*
 * Runs HTTP jobs side by side on one background thread through a single libcurl multi handle. push
 * appends a job under the lock and wakes the thread, whose loop starts waiting jobs, lets libcurl
 * work, reports finished transfers and sleeps when nothing can start. The lock covers only the job
 * queue and the stop flag; running transfers and idle handles belong to the thread. Results are
 * reported without the lock held, so a result sink may push the next job.
 */
#include "engine/network/http_transfer_queue.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>
#include "engine/base/log.h"

namespace engine {

namespace {

// How long the thread sleeps in libcurl when nothing happens; a push or the destructor
// wakes it at once, and libcurl wakes it for its own time-outs.
constexpr int kIdleWaitMs = 1000;
// Connections kept open for reuse, across all servers.
constexpr long kKeptConnections = 16;

}  // namespace

HttpTransferQueue::HttpTransferQueue(CurlTransfer::ProgressSink progress, ResultSink results)
    : progress_(std::move(progress)), results_(std::move(results)), multi_(curl_multi_init()) {
    if (!multi_) {
        logAt(LogLevel::Error, "network", "HTTP: cannot create a libcurl multi handle");
    } else {
        curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kKeptConnections);
    }
    thread_ = std::thread([this] { run(); });
}

HttpTransferQueue::~HttpTransferQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    // The stop flag is set before this wake, so the thread leaves its sleep, finds the flag in
    // startWaiting and ends. The multi handle may be cleaned up only after the join, because the
    // thread uses it until then.
    if (multi_) curl_multi_wakeup(multi_);
    thread_.join();
    if (multi_) curl_multi_cleanup(multi_);
}

void HttpTransferQueue::push(HttpTransferJob job) {
    // Here the result sink runs on the pushing thread, before push returns.
    if (!multi_) {
        // Logged at construction; every job fails as a transfer without a handle does.
        results_(HttpTransferResult{job.id, 0, {}, "no libcurl multi handle", std::move(job.onTransferThread)});
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    if (std::this_thread::get_id() != thread_.get_id()) curl_multi_wakeup(multi_);
}

void HttpTransferQueue::run() {
    if (!multi_) return;
    while (startWaiting()) {
        int active = 0;
        curl_multi_perform(multi_, &active);
        collectFinished();
        // Sleeping is skipped when a finished transfer freed a slot or a sink pushed a job during
        // collectFinished. Such a push sends no wake-up, so without this check its job could wait
        // the full 1000 ms.
        if (!jobCanStart()) curl_multi_poll(multi_, nullptr, 0, kIdleWaitMs, nullptr);
    }
    // Each easy handle must leave the multi handle before it is cleaned up.
    for (const auto& transfer : running_) curl_multi_remove_handle(multi_, transfer->handle());
    running_.clear();
    for (CURL* idle : idleHandles_) curl_easy_cleanup(idle);
    idleHandles_.clear();
}

bool HttpTransferQueue::startWaiting() {
    std::vector<std::unique_ptr<CurlTransfer>> unstartable;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        while (running_.size() < kMaxTransfersAtOnce && !jobs_.empty()) {
            CURL* idle = nullptr;
            if (!idleHandles_.empty()) {
                idle = idleHandles_.back();
                idleHandles_.pop_back();
            }
            auto transfer = std::make_unique<CurlTransfer>(std::move(jobs_.front()), progress_, idle);
            jobs_.pop_front();
            // A transfer that cannot start takes no slot, so the loop goes on to the next job.
            if (transfer->handle() && curl_multi_add_handle(multi_, transfer->handle()) == CURLM_OK)
                running_.push_back(std::move(transfer));
            else
                unstartable.push_back(std::move(transfer));
        }
    }
    // Reported only after the lock is released: a sink that calls push takes the same
    // non-recursive mutex and would deadlock.
    for (const auto& transfer : unstartable) results_(transfer->finish(CURLE_FAILED_INIT));
    return true;
}

bool HttpTransferQueue::jobCanStart() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !jobs_.empty() && running_.size() < kMaxTransfersAtOnce;
}

void HttpTransferQueue::collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* handle = message->easy_handle;
        const CURLcode code = message->data.result;
        // Removing the handle invalidates the message, which is why the handle and result code
        // were copied out first.
        curl_multi_remove_handle(multi_, handle);
        const auto found = std::find_if(running_.begin(), running_.end(),
                                        [handle](const auto& transfer) { return transfer->handle() == handle; });
        if (found == running_.end()) continue;
        const std::unique_ptr<CurlTransfer> transfer = std::move(*found);
        running_.erase(found);
        HttpTransferResult result = transfer->finish(code);
        // The handle is put aside only after finish has built the result, and a later startWaiting
        // passes it to a new transfer.
        if (CURL* idle = transfer->releaseHandle()) idleHandles_.push_back(idle);
        results_(std::move(result));
    }
}

}  // namespace engine
