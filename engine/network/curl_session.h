// One libcurl easy handle used for transfer after transfer, so its connection cache
// keeps connections to a server alive between requests. Owned and used by the transfer
// thread only.
#pragma once

#include <curl/curl.h>
#include <atomic>
#include <functional>
#include "engine/network/http_transfer.h"

namespace engine {

class CurlSession {
public:
    using ProgressSink = std::function<void(void* opaque, double downloadTotal, double downloaded,
                                            double uploadTotal, double uploaded)>;

    // libcurl's process-wide set-up, once; the client runs it on the main thread before
    // its transfer thread starts, since the set-up (OpenSSL's among it) is not safe to race
    // with a process that is ending.
    static void initialiseLibrary();

    CurlSession();
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    // Runs job to its end. progress is told of every change of the byte counts; a raised
    // cancel flag cuts the transfer (within about a second), which then fails.
    HttpTransferResult perform(const HttpTransferJob& job, const ProgressSink& progress,
                               const std::atomic<bool>& cancel);

private:
    CURL* handle_;
};

}  // namespace engine
