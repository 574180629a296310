#include "tools/devserver/request_log.h"

#include <vector>

#include "engine/base/log.h"

namespace devserver {

namespace {

constexpr char kLogTag[] = "devserver";

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

// The faults that shaped this request, as "(fail, delay 200 ms)", or empty.
std::string faultNote(const RequestRecord& record) {
    const FaultPlan& plan = record.plan;
    std::vector<std::string> parts;
    if (plan.fail) parts.push_back(plan.failMode == FailMode::Reset ? "fail" : "fail 500");
    if (plan.empty) parts.push_back("empty");
    if (plan.corrupt) parts.push_back("corrupt");
    if (record.bytes < record.fullSize)
        parts.push_back("cut at " + std::to_string(record.bytes) + " of " + std::to_string(record.fullSize));
    if (plan.throttle > 0 && record.bytes > 0) parts.push_back("throttle " + std::to_string(plan.throttle) + " B/s");
    if (plan.delay > 0) parts.push_back("delay " + std::to_string(plan.delay) + " ms");
    return parts.empty() ? "" : " (" + joined(parts) + ")";
}

}  // namespace

void logRequest(const RequestRecord& record) {
    const std::string query = record.query.empty() ? "" : " " + maskSession(record.query);
    engine::logAt(engine::LogLevel::Info, kLogTag, "%s %s %s %s %zu bytes%s%s", record.route, record.method.c_str(),
                  record.path.c_str(), record.status.c_str(), record.bytes, faultNote(record).c_str(), query.c_str());
}

// The client appends "&session_id=" and the session after the caller's query and before
// the signature, and a session may hold "&" or "=" itself; so the whole stretch from the
// first session field up to the signature is the value, as the client's own log masks it.
std::string maskSession(const std::string& query) {
    static const std::string field = "session_id=";
    static const std::string signature = "&md5=";
    std::string::size_type at = query.find(field);
    while (at != std::string::npos && at != 0 && query[at - 1] != '&') at = query.find(field, at + 1);
    if (at == std::string::npos) return query;
    const std::string::size_type valueStart = at + field.size();
    std::string::size_type valueEnd = query.rfind(signature);
    if (valueEnd == std::string::npos || valueEnd < valueStart) valueEnd = query.size();
    return query.substr(0, valueStart) + "***" + query.substr(valueEnd);
}

}  // namespace devserver
