#include "engine/network/http_transfer_queue.h"

#include <utility>

namespace engine {

HttpTransferQueue::HttpTransferQueue(CurlSession::ProgressSink progress, ResultSink results)
    : progress_(std::move(progress)), results_(std::move(results)), thread_([this] { run(); }) {}

HttpTransferQueue::~HttpTransferQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    cancel_ = true;
    wake_.notify_one();
    thread_.join();
}

void HttpTransferQueue::push(HttpTransferJob job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HttpTransferQueue::run() {
    CurlSession session;
    for (;;) {
        HttpTransferJob job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        HttpTransferResult result = session.perform(job, progress_, cancel_);
        if (cancel_) return;
        results_(std::move(result));
    }
}

}  // namespace engine
