#include "tools/devserver/transfer.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace devserver {

namespace {

// A throttled body goes out in slices of a tenth of a second's worth.
constexpr int kSlicesPerSecond = 10;

// A body written after its handler returned, by the library's calls of the provider on
// one worker thread.
struct PacedBody {
    std::string bytes;
    std::size_t limit = 0;  // bytes to send before the connection is closed
    int throttle = 0;       // bytes per second; 0: as fast as possible
    std::chrono::steady_clock::time_point start;
    bool started = false;

    // How long to wait before the bytes up to end may have gone out: never more than
    // throttle bytes per second since the first slice, whatever the slices' sizes.
    std::chrono::milliseconds delayBefore(std::size_t end) {
        const auto now = std::chrono::steady_clock::now();
        if (!started) {
            start = now;
            started = true;
        }
        const auto due = start + std::chrono::milliseconds(static_cast<long long>(end) * 1000 / throttle);
        if (due <= now) return std::chrono::milliseconds(0);
        return std::chrono::ceil<std::chrono::milliseconds>(due - now);
    }
};

}  // namespace

void corruptBody(std::string& body) {
    for (char& byte : body) byte = static_cast<char>(~static_cast<unsigned char>(byte));
}

TransferSize sendReply(httplib::Response& response, Reply reply, const FaultPlan& plan, StopSignal& stop) {
    if (plan.empty) reply.body.clear();
    if (plan.corrupt) corruptBody(reply.body);
    response.status = reply.status;

    TransferSize size;
    size.full = reply.body.size();
    const bool cut = plan.cut > 0 && static_cast<std::size_t>(plan.cut) < size.full;
    size.sent = cut ? static_cast<std::size_t>(plan.cut) : size.full;
    if (!cut && plan.throttle <= 0) {
        response.set_content(reply.body, reply.contentType);
        return size;
    }

    const auto paced = std::make_shared<PacedBody>();
    paced->bytes = std::move(reply.body);
    paced->limit = size.sent;
    paced->throttle = plan.throttle;
    response.set_content_provider(
        paced->bytes.size(), reply.contentType,
        [paced, &stop](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (offset >= paced->limit || stop.raised()) return false;  // ends the transfer, the connection closes
            std::size_t slice = std::min(length, paced->limit - offset);
            if (paced->throttle > 0) {
                slice = std::min(slice, std::max<std::size_t>(1, paced->throttle / kSlicesPerSecond));
                if (!stop.waitFor(paced->delayBefore(offset + slice))) return false;
            }
            return sink.write(paced->bytes.data() + offset, slice);
        });
    return size;
}

}  // namespace devserver
