// One HTTP transfer on its own libcurl easy handle, set up from a job and driven by the
// transfer queue's multi handle, which owns the connections: a finished transfer leaves
// its connection in the multi handle's cache for the next one to the same server.
// Transfer thread only.
#pragma once

#include <curl/curl.h>
#include <functional>
#include "engine/network/http_transfer.h"

namespace engine {

class CurlTransfer {
public:
    using ProgressSink = std::function<void(void* opaque, double downloadTotal, double downloaded,
                                            double uploadTotal, double uploaded)>;

    // libcurl's process-wide set-up, once; the client runs it on the main thread before
    // its transfer thread starts, since the set-up (OpenSSL's among it) is not safe to race
    // with a process that is ending.
    static void initialiseLibrary();

    // Runs job to its end on the calling thread, without progress reports: for a host
    // that needs one answer before its frame loop starts.
    static HttpTransferResult performNow(HttpTransferJob job);

    // progress is told of every change of the byte counts; it must outlive the transfer.
    // handle is an idle easy handle to reuse (reset), or null for a new one.
    CurlTransfer(HttpTransferJob job, const ProgressSink& progress, CURL* handle = nullptr);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Null when libcurl could not make a handle; finish() then reports that.
    CURL* handle() const { return handle_; }

    // The outcome, once libcurl has ended the transfer with code. The body moves out.
    HttpTransferResult finish(CURLcode code);
    // Gives up the easy handle, reset for another transfer; null when there is none.
    CURL* releaseHandle();

private:
    static size_t appendBody(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                          curl_off_t uploaded);

    HttpTransferJob job_;
    const ProgressSink& progress_;
    CURL* handle_;
    curl_slist* headers_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::vector<char> body_;
    bool sized_ = false;                         // body_ has room for the announced length
    curl_off_t lastCounts_[4] = {-1, -1, -1, -1};  // the counts last reported
};

}  // namespace engine
