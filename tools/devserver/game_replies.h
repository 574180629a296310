// The game server's answers: what a verified query gets back, as the array of messages the
// client unpacks ({"type", "act", "data"} objects), and the packed form it travels in.
//
// Answered queries: mod=Version&ctl=Check&act=static_info (the version check; its "data"
// is the configured resource list, or a release store's list for the version the query
// carries) and mod=Role&ctl=Index&act=charge_info (a canned reply
// from the config). Anything else gets one message of type "error" naming the query.
// Pure after construction; any thread.
#pragma once

#include <map>
#include <string>
#include <json/value.h>

namespace devserver {

class GameReplies {
public:
    // resourceList: the version check's data, or null when none is configured (the
    // version check then gets an error message too). chargeInfo: the charge-info data.
    // storeDirectory: a release store that answers the version check instead, or empty.
    GameReplies(Json::Value resourceList, Json::Value chargeInfo, std::string storeDirectory = "");

    // The message array for a query's fields.
    Json::Value answer(const std::map<std::string, std::string>& fields) const;

private:
    Json::Value resourceList_;
    Json::Value chargeInfo_;
    std::string storeDirectory_;
};

// A reply's JSON text as the client reads it: zlib + lower-case base32 with the pad
// positions dropped, so the body holds letters and digits only.
std::string packReply(const std::string& jsonText);

// Compact JSON text of a value (one line, no indentation).
std::string compactJson(const Json::Value& value);

}  // namespace devserver
