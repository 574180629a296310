// The engine's HTTP client: asynchronous GET and POST on libcurl.
//
// send() (main thread) queues a request; one transfer thread runs the queued transfers
// side by side on one libcurl multi handle (see http_transfer_queue.h), starting them in
// the order they were sent and reusing kept-alive connections to a server. Each outcome
// is handed to the scheduler's main-thread queue as its transfer ends, so a response
// handler runs on the main thread at the start of a later frame, never inside send().
// Callers that need one request at a time (the game-server queue) wait for the answer
// before sending the next.
//
// A request that does not succeed is logged with the reason: the transport's (connection
// refused, time-out, cut transfer) or the HTTP status. The address is logged without its
// query, which may carry a session or a signature.
//
// Time-outs: connecting gives up after the connect time-out; a transfer that receives
// nothing for the read time-out is cut. Either is a failed response like any other.
//
// The progress receiver (at most one; setting another replaces it) is called on the
// TRANSFER thread while a transfer runs, each time a count changes, with an opaque
// pointer (the request being transferred, as an identity only: it must not be touched off
// the main thread) and the byte counts: total to download (0 while unknown), received so
// far, total to upload, uploaded so far. It is called under the client's receiver lock,
// so once setProgressReceiver returns the replaced receiver is no longer running; a
// receiver must not set receivers itself. The receiver is not retained: it removes itself
// before it dies.
//
// shutdown() (main thread) stops the transfer thread, cutting the running transfers, and
// drops every request not yet answered: their handlers never run, and they and their
// targets are released. A later send() starts a fresh transfer thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include "engine/base/ref.h"
#include "engine/network/http_request.h"
#include "engine/network/http_response.h"
#include "engine/network/http_transfer.h"

namespace engine {

class Scheduler;
class HttpTransferQueue;
struct HttpTransferJob;

class HttpClient {
public:
    using ProgressCallback = std::function<void(void* opaque, double downloadTotal, double downloaded,
                                                double uploadTotal, double uploaded)>;

    static constexpr std::chrono::seconds kDefaultConnectTimeout{10};
    static constexpr std::chrono::seconds kDefaultReadTimeout{30};

    // The client of the running game: delivers through the director's scheduler.
    static HttpClient* getInstance();

    // Delivers responses through scheduler's main-thread queue; scheduler must outlive
    // the client.
    explicit HttpClient(Scheduler* scheduler);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Main thread. Retains request until its handler has run (or shutdown). A request
    // with an empty address still ends in its handler, as a failure.
    void send(HttpRequest* request);

    // A GET whose outcome goes to onDone on the TRANSFER thread as soon as the transfer
    // ends, instead of waiting in the main-thread queue for a frame: for callers that
    // chain their work off the main thread. onDone must not touch Refs, nodes or scripts;
    // it may fetch again from there. No progress is reported for it, and a failure is not
    // logged (the caller knows what it fetched). From any thread once the main thread has
    // sent or fetched something (a handler of this kind included); a shutdown drops it
    // without a call.
    void fetchOnTransferThread(const std::string& url, TransferThreadHandler onDone);

    // Apply to requests sent afterwards. A zero read time-out means none; a zero connect
    // time-out leaves libcurl's own (300 s).
    void setConnectTimeout(std::chrono::seconds timeout) { connectTimeout_ = timeout.count(); }
    void setReadTimeout(std::chrono::seconds timeout) { readTimeout_ = timeout.count(); }
    std::chrono::seconds getConnectTimeout() const { return std::chrono::seconds(connectTimeout_.load()); }
    std::chrono::seconds getReadTimeout() const { return std::chrono::seconds(readTimeout_.load()); }

    // A null receiver or an empty callback removes the receiver.
    void setProgressReceiver(void* receiver, ProgressCallback callback);
    // The receiver is a member function of object.
    template <typename Receiver>
    void setProgressReceiver(Receiver* object, void (Receiver::*function)(void*, double, double, double, double)) {
        if (!object || !function) {
            setProgressReceiver(nullptr, nullptr);
            return;
        }
        setProgressReceiver(object, [object, function](void* opaque, double downloadTotal, double downloaded,
                                                       double uploadTotal, double uploaded) {
            (object->*function)(opaque, downloadTotal, downloaded, uploadTotal, uploaded);
        });
    }

    void shutdown();

private:
    // Requests sent and not yet answered, by transfer id; main thread only. Shared with
    // the deliveries waiting in the scheduler's queue, which find their request gone after
    // a shutdown (or the client's death) and then do nothing.
    using PendingRequests = std::map<std::uint64_t, RefPtr<HttpRequest>>;

    void reportProgress(void* opaque, double downloadTotal, double downloaded, double uploadTotal, double uploaded);
    // A job for url with the current time-outs.
    HttpTransferJob jobFor(const std::string& url) const;
    // The transfer queue, started when there is none; with queueMutex_ held, main thread.
    HttpTransferQueue& queueOnMainThread();
    static void deliverPending(HttpClient* client, PendingRequests& pending, HttpTransferResult& result);

    Scheduler* scheduler_;
    const std::thread::id mainThread_ = std::this_thread::get_id();  // the constructing thread
    std::atomic<long> connectTimeout_{kDefaultConnectTimeout.count()};  // seconds; read by transfer-thread fetches
    std::atomic<long> readTimeout_{kDefaultReadTimeout.count()};
    std::shared_ptr<PendingRequests> pending_;
    std::uint64_t nextTransferId_ = 1;
    std::mutex queueMutex_;  // guards transfers_, which transfer-thread fetches reach too
    std::unique_ptr<HttpTransferQueue> transfers_;  // null until the first send after construction or shutdown

    std::mutex receiverMutex_;  // guards progressCallback_, held while it runs
    ProgressCallback progressCallback_;
};

}  // namespace engine
