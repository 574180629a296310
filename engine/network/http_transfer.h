// What the transfer thread needs of one request, and what it hands back: plain data
// copied on the main thread, so the transfer thread never touches a Ref.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "engine/network/http_request.h"

namespace engine {

struct HttpTransferResult;

// Runs on the transfer thread with the outcome of a fetch sent for it (see
// HttpClient::fetchOnTransferThread).
using TransferThreadHandler = std::function<void(HttpTransferResult& result)>;

struct HttpTransferJob {
    std::uint64_t id = 0;           // the client's key of the pending request
    void* opaque = nullptr;         // the request, as an identity for progress reports
    std::string url;
    HttpMethod method = HttpMethod::Get;
    std::vector<char> body;         // sent only by a POST
    std::chrono::seconds connectTimeout;
    std::chrono::seconds readTimeout;
    bool reportsProgress = true;    // whether the progress sink hears of it
    TransferThreadHandler onTransferThread;  // empty: the outcome goes to the main thread
};

struct HttpTransferResult {
    std::uint64_t id;
    long statusCode;                // 0 when the transfer failed
    std::vector<char> body;
    std::string errorText;          // empty when the transfer completed
    TransferThreadHandler onTransferThread;  // the job's, moved here
};

}  // namespace engine
