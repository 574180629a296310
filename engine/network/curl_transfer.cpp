#include "engine/network/curl_transfer.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <utility>

namespace engine {

namespace {

constexpr long kMaxRedirects = 5;
// A body announced larger than this is not reserved up front; it grows as it arrives.
constexpr curl_off_t kLargestReservation = curl_off_t(256) << 20;

}  // namespace

void CurlTransfer::initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpTransferResult CurlTransfer::performNow(HttpTransferJob job) {
    initialiseLibrary();
    static const ProgressSink silent;
    CurlTransfer transfer(std::move(job), silent);
    return transfer.finish(transfer.handle() ? curl_easy_perform(transfer.handle()) : CURLE_FAILED_INIT);
}

CurlTransfer::CurlTransfer(HttpTransferJob job, const ProgressSink& progress, CURL* handle)
    : job_(std::move(job)), progress_(progress), handle_(handle ? handle : curl_easy_init()) {
    if (!handle_) return;
    curl_easy_setopt(handle_, CURLOPT_URL, job_.url.c_str());
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, long(job_.connectTimeout.count()));
    // The read time-out: fewer than one byte a second for that long cuts the transfer.
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_TIME, long(job_.readTimeout.count()));
    curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &CurlTransfer::appendBody);
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
    curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, this);
    // No "Expect: 100-continue" round trip before a large body.
    headers_ = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers_);
    if (job_.method == HttpMethod::Post) {
        curl_easy_setopt(handle_, CURLOPT_POST, 1L);
        curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job_.body.size()));
        // Never null: libcurl would read a null body from stdin.
        curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, job_.body.empty() ? "" : job_.body.data());
    }
}

CURL* CurlTransfer::releaseHandle() {
    CURL* handle = handle_;
    handle_ = nullptr;
    if (handle) curl_easy_reset(handle);
    return handle;
}

CurlTransfer::~CurlTransfer() {
    if (handle_) curl_easy_cleanup(handle_);
    curl_slist_free_all(headers_);
}

size_t CurlTransfer::appendBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    if (!transfer->sized_) {
        // The body lands in one buffer sized from the announced length, so a large body
        // is never copied to grow it.
        transfer->sized_ = true;
        curl_off_t announced = -1;
        if (curl_easy_getinfo(transfer->handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced > 0 && announced <= kLargestReservation)
            transfer->body_.reserve(static_cast<std::size_t>(announced));
    }
    transfer->body_.insert(transfer->body_.end(), data, data + size * count);
    return size * count;
}

// libcurl calls this many times a second, changed or not; the sink hears of changes only.
int CurlTransfer::onProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                             curl_off_t uploaded) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    const curl_off_t counts[4] = {downloadTotal, downloaded, uploadTotal, uploaded};
    if (std::equal(counts, counts + 4, transfer->lastCounts_)) return 0;
    std::copy(counts, counts + 4, transfer->lastCounts_);
    if (transfer->progress_ && transfer->job_.reportsProgress) {
        transfer->progress_(transfer->job_.opaque, double(downloadTotal), double(downloaded), double(uploadTotal),
                            double(uploaded));
    }
    return 0;
}

HttpTransferResult CurlTransfer::finish(CURLcode code) {
    HttpTransferResult result{job_.id, 0, {}, {}, std::move(job_.onTransferThread)};
    if (!handle_) {
        result.errorText = "no libcurl handle";
        return result;
    }
    if (code != CURLE_OK) {
        result.errorText = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code);
        // libcurl's text says "Couldn't connect"; the system's reason says why.
        long systemError = 0;
        if (curl_easy_getinfo(handle_, CURLINFO_OS_ERRNO, &systemError) == CURLE_OK && systemError != 0)
            result.errorText += " (" + std::generic_category().message(static_cast<int>(systemError)) + ")";
        return result;
    }
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &result.statusCode);
    result.body = std::move(body_);
    return result;
}

}  // namespace engine
