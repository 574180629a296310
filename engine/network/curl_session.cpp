/*
 * Runs one HTTP transfer at a time, blocking the calling thread until libcurl ends it. The
 * constructor makes the easy handle, and perform sets it up afresh for each job, with a context on
 * its stack that both callbacks reach through their user pointer. appendBody gathers the received
 * bytes there, while onProgress passes on changed counts and watches the cancel flag. perform then
 * turns libcurl's code into either a status with a body or an error text.
 */
#include "engine/network/curl_session.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include "engine/base/log.h"

namespace engine {
namespace {

constexpr long kMaxRedirects = 5;

// Refers to the job, sink and flag without owning them, so it must not outlive the perform call
// that builds it.
struct TransferContext {
    const HttpTransferJob& job;
    const CurlSession::ProgressSink& progress;
    const std::atomic<bool>& cancel;
    std::vector<char> body;
    // Starting at -1 makes even a first report of 0, 0, 0, 0 differ, so it reaches the sink.
    curl_off_t lastCounts[4] = {-1, -1, -1, -1};  // the counts last reported
};

size_t appendBody(char* data, size_t size, size_t count, void* userData) {
    auto* context = static_cast<TransferContext*>(userData);
    context->body.insert(context->body.end(), data, data + size * count);
    // libcurl takes any other number as a write error and ends the transfer.
    return size * count;
}

// libcurl calls this many times a second, changed or not; the sink hears of changes only.
int onProgress(void* userData, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
               curl_off_t uploaded) {
    auto* context = static_cast<TransferContext*>(userData);
    // A non-zero return makes libcurl abort, so perform returns a failed result. Tested before the
    // counts are compared, so a stalled transfer can be cancelled too.
    if (context->cancel.load()) return 1;
    const curl_off_t counts[4] = {downloadTotal, downloaded, uploadTotal, uploaded};
    if (std::equal(counts, counts + 4, context->lastCounts)) return 0;
    std::copy(counts, counts + 4, context->lastCounts);
    if (context->progress) {
        context->progress(context->job.opaque, double(downloadTotal), double(downloaded), double(uploadTotal),
                          double(uploaded));
    }
    return 0;
}

}  // namespace

void CurlSession::initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlSession::CurlSession() {
    initialiseLibrary();
    handle_ = curl_easy_init();
    if (!handle_) logAt(LogLevel::Error, "network", "HTTP: cannot create a libcurl handle");
}

CurlSession::~CurlSession() {
    if (handle_) curl_easy_cleanup(handle_);
}

HttpTransferResult CurlSession::perform(const HttpTransferJob& job, const ProgressSink& progress,
                                        const std::atomic<bool>& cancel) {
    HttpTransferResult result{job.id, 0, {}, {}};
    if (!handle_) {
        result.errorText = "no libcurl handle";
        return result;
    }
    TransferContext context{job, progress, cancel, {}};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Resetting keeps the handle's connection cache, so the next transfer to the same
    // server reuses its connection.
    curl_easy_reset(handle_);
    curl_easy_setopt(handle_, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, long(job.connectTimeout.count()));
    // The read time-out: fewer than one byte a second for that long cuts the transfer.
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_TIME, long(job.readTimeout.count()));
    curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &context);
    curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, &context);
    // No "Expect: 100-continue" round trip before a large body.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers);
    if (job.method == HttpMethod::Post) {
        curl_easy_setopt(handle_, CURLOPT_POST, 1L);
        curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.body.size()));
        // Never null: libcurl would read a null body from stdin.
        curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, job.body.empty() ? "" : job.body.data());
    }

    const CURLcode code = curl_easy_perform(handle_);
    // libcurl uses the list without copying it, so it is freed only after the transfer has ended.
    curl_slist_free_all(headers);
    // A 404 is still CURLE_OK here and keeps its status and body. On an error code the status
    // stays 0 and bytes already received are dropped.
    if (code != CURLE_OK) {
        result.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        return result;
    }
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &result.statusCode);
    result.body = std::move(context.body);
    return result;
}

}  // namespace engine
