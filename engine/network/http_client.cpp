#include "engine/network/http_client.h"

#include <thread>
#include <utility>
#include "engine/base/log.h"
#include "engine/base/scheduler.h"
#include "engine/network/curl_transfer.h"
#include "engine/network/http_transfer_queue.h"

namespace engine {

namespace {

// The address without its query, which may carry a session or a signature.
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

// Why a request did not succeed: the transport's reason, or the HTTP status it got.
void logFailure(const HttpRequest& request, const HttpResponse& response) {
    const char* method = request.getMethod() == HttpMethod::Post ? "POST" : "GET";
    const std::string address = withoutQuery(request.getUrl());
    if (!response.getErrorText().empty()) {
        logAt(LogLevel::Warning, "network", "HTTP: %s %s failed: %s", method, address.c_str(),
              response.getErrorText().c_str());
    } else {
        logAt(LogLevel::Warning, "network", "HTTP: %s %s answered HTTP %ld", method, address.c_str(),
              response.getStatusCode());
    }
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    // Constructed after the main scheduler it delivers through, so destroyed before it.
    static HttpClient client(getMainScheduler());
    return &client;
}

HttpClient::HttpClient(Scheduler* scheduler)
    : scheduler_(scheduler), pending_(std::make_shared<PendingRequests>()) {}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        logAt(LogLevel::Warning, "network", "HTTP: send without a request");
        return;
    }
    const std::uint64_t id = nextTransferId_++;
    pending_->emplace(id, RefPtr<HttpRequest>(request));
    HttpTransferJob job = jobFor(request->getUrl());
    job.id = id;
    job.opaque = request;
    job.method = request->getMethod();
    job.body = request->getBody();
    std::lock_guard<std::mutex> lock(queueMutex_);
    queueOnMainThread().push(std::move(job));
}

void HttpClient::fetchOnTransferThread(const std::string& url, TransferThreadHandler onDone) {
    HttpTransferJob job = jobFor(url);
    job.reportsProgress = false;
    job.onTransferThread = std::move(onDone);
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (std::this_thread::get_id() == mainThread_) queueOnMainThread().push(std::move(job));
    else if (transfers_) transfers_->push(std::move(job));
    // else: the client is shutting down, which drops every fetch.
}

HttpTransferJob HttpClient::jobFor(const std::string& url) const {
    HttpTransferJob job;
    job.url = url;
    job.connectTimeout = std::chrono::seconds(connectTimeout_.load());
    job.readTimeout = std::chrono::seconds(readTimeout_.load());
    return job;
}

HttpTransferQueue& HttpClient::queueOnMainThread() {
    if (!transfers_) {
        CurlTransfer::initialiseLibrary();
        std::weak_ptr<PendingRequests> pending = pending_;
        Scheduler* scheduler = scheduler_;
        transfers_ = std::make_unique<HttpTransferQueue>(
            [this](void* opaque, double downloadTotal, double downloaded, double uploadTotal, double uploaded) {
                reportProgress(opaque, downloadTotal, downloaded, uploadTotal, uploaded);
            },
            [this, pending, scheduler](HttpTransferResult result) {
                if (result.onTransferThread) {
                    result.onTransferThread(result);
                    return;
                }
                scheduler->performInMainThread([this, pending, result = std::move(result)]() mutable {
                    if (auto table = pending.lock()) deliverPending(this, *table, result);
                });
            });
    }
    return *transfers_;
}

// Main thread. client is only used when its pending table still holds the request, which
// means the client is alive.
void HttpClient::deliverPending(HttpClient* client, PendingRequests& pending, HttpTransferResult& result) {
    const auto entry = pending.find(result.id);
    if (entry == pending.end()) return;  // dropped by a shutdown
    const RefPtr<HttpRequest> request = std::move(entry->second);
    pending.erase(entry);
    HttpResponse* response =
        HttpResponse::create(request.get(), result.statusCode, std::move(result.body), std::move(result.errorText));
    if (!response->isSucceeded()) logFailure(*request.get(), *response);
    if (const auto& callback = request->getResponseCallback()) callback(client, response);
}

void HttpClient::setProgressReceiver(void* receiver, ProgressCallback callback) {
    std::lock_guard<std::mutex> lock(receiverMutex_);
    progressCallback_ = receiver ? std::move(callback) : nullptr;
}

void HttpClient::reportProgress(void* opaque, double downloadTotal, double downloaded, double uploadTotal,
                                double uploaded) {
    std::lock_guard<std::mutex> lock(receiverMutex_);
    if (progressCallback_) progressCallback_(opaque, downloadTotal, downloaded, uploadTotal, uploaded);
}

void HttpClient::shutdown() {
    std::unique_ptr<HttpTransferQueue> stopping;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        stopping = std::move(transfers_);
    }
    stopping.reset();  // joins the transfer thread, outside the lock its handlers may take
    // Released outside the table: a dying request's target may send or shut down again.
    PendingRequests dropped;
    dropped.swap(*pending_);
}

}  // namespace engine
