/*
 * Answers a verified query with an array holding exactly one message, and packs reply text for the
 * wire. GameReplies::answer compares the query's mod, ctl and act with the two known queries and
 * wraps either their data or an error in the same envelope. The version check uses the list held
 * since construction, unless a store directory is set; then the store is read again on each call.
 */
#include "tools/devserver/game_replies.h"

#include <json/writer.h>

#include "tools/devserver/server_content.h"
#include "util/json/JsonUtil.h"

namespace devserver {

namespace {

Json::Value message(const char* type, const char* act, Json::Value data) {
    Json::Value entry(Json::objectValue);
    entry["type"] = type;
    entry["act"] = act;
    entry["data"] = std::move(data);
    return entry;
}

Json::Value errorMessage(const char* act, const std::string& text,
                         const std::map<std::string, std::string>& fields) {
    Json::Value data(Json::objectValue);
    data["msg"] = text;
    // A field the query lacks is written as an empty text, so an error always carries these three
    // keys.
    for (const char* name : {"mod", "ctl", "act"}) {
        const auto found = fields.find(name);
        data[name] = found == fields.end() ? "" : found->second;
    }
    return message("error", act, data);
}

bool asks(const std::map<std::string, std::string>& fields, const char* mod, const char* ctl, const char* act) {
    // A missing field never matches, so a query without "ctl", say, ends as an unknown query.
    const auto is = [&](const char* name, const char* expected) {
        const auto found = fields.find(name);
        return found != fields.end() && found->second == expected;
    };
    return is("mod", mod) && is("ctl", ctl) && is("act", act);
}

}  // namespace

GameReplies::GameReplies(Json::Value resourceList, Json::Value chargeInfo, std::string storeDirectory)
    : resourceList_(std::move(resourceList)),
      chargeInfo_(std::move(chargeInfo)),
      storeDirectory_(std::move(storeDirectory)) {}

Json::Value GameReplies::answer(const std::map<std::string, std::string>& fields) const {
    Json::Value messages(Json::arrayValue);
    if (asks(fields, "Version", "Check", "static_info")) {
        std::string problem = "no resource list configured";
        Json::Value list = resourceList_;
        // A store replaces the configured list even when reading it fails: the list is then null,
        // and the client gets storeListFor's problem text instead of the configured list.
        if (!storeDirectory_.empty()) {
            const auto version = fields.find("version");
            list = storeListFor(storeDirectory_, version == fields.end() ? "" : version->second, problem);
        }
        messages.append(list.isNull() ? errorMessage("static_info", problem, fields)
                                      : message("version", "static", std::move(list)));
    } else if (asks(fields, "Role", "Index", "charge_info")) {
        messages.append(message("role", "charge_info", chargeInfo_));
    } else {
        messages.append(errorMessage("unknown_query", "unknown query", fields));
    }
    return messages;
}

std::string packReply(const std::string& jsonText) {
    const std::string packed = JsonUtil::encryptWithZipAndBase32(jsonText);
    // Copying through c_str ends the body at the first NUL, so nothing the codec may leave after
    // it is sent.
    return std::string(packed.c_str());
}

std::string compactJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

}  // namespace devserver
