#include "first_manifest_server.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/base/ref_string.h"
#include "engine/network/curl_session.h"
#include "net/HttpParsing.h"
#include "platform/GameInfo.h"
#include "util/LanManager.h"
#include "util/MyXmlParser.h"

namespace desktop {

namespace {

const char* const kLogTag = "host";
const char* const kServerPath = "index.php?";

// The manifest's body, or nothing with r_cause set.
bool fetchManifest(const std::string& address, std::string& r_body, std::string& r_cause) {
    engine::CurlSession::initialiseLibrary();
    engine::CurlSession session;
    engine::HttpTransferJob job;
    job.url = address;
    job.connectTimeout = std::chrono::seconds(5);
    job.readTimeout = std::chrono::seconds(10);
    const std::atomic<bool> never{false};
    const engine::HttpTransferResult result = session.perform(job, {}, never);
    if (!result.errorText.empty()) {
        r_cause = result.errorText;
        return false;
    }
    if (result.statusCode < 200 || result.statusCode > 299) {
        r_cause = "HTTP status " + std::to_string(result.statusCode);
        return false;
    }
    r_body.assign(result.body.begin(), result.body.end());
    return true;
}

std::string textOf(const MyXmlParser& manifest, const std::string& key) {
    const auto* value = static_cast<const engine::RefString*>(manifest.getData()->objectForKey(key));
    return value ? value->getString() : std::string();
}

// "domain" without numbered alternatives, else one of them drawn as the update draws it.
std::string chooseServerKey(const MyXmlParser& manifest) {
    long alternatives = 0;
    for (const auto& entry : manifest.getData()->entries())
        alternatives += entry.first != "domain" && entry.first.find("domain") != std::string::npos;
    return alternatives == 0 ? "domain" : "domain" + std::to_string(lrand48() % alternatives + 1);
}

// A value with a single quote anywhere loses its first and last characters.
std::string withoutQuotes(const std::string& value) {
    if (value.find('\'') == std::string::npos) return value;
    return value.size() < 2 ? std::string() : value.substr(1, value.size() - 2);
}

}  // namespace

bool pointGameServerAtFirstManifest() {
    const std::string address = LanManager::getInstance()->getMyConfigTextByName("serverUrl");
    if (address.empty()) {
        engine::logAt(engine::LogLevel::Warning, kLogTag, "HOST: the config names no serverUrl: no game server");
        return false;
    }
    std::string body, cause;
    if (!fetchManifest(address, body, cause)) {
        engine::logAt(engine::LogLevel::Warning, kLogTag, "HOST: no first manifest from %s (%s): no game server",
                      address.c_str(), cause.c_str());
        return false;
    }
    const std::unique_ptr<MyXmlParser> manifest(MyXmlParser::createWithData(body.c_str()));
    const std::string key = chooseServerKey(*manifest);
    std::string server = withoutQuotes(textOf(*manifest, key));
    if (server.empty()) {
        engine::logAt(engine::LogLevel::Warning, kLogTag, "HOST: the first manifest from %s names no %s: no game server",
                      address.c_str(), key.c_str());
        return false;
    }
    if (server.find(kServerPath) == std::string::npos) server += kServerPath;
    GameInfo::getInstance()->setStringValueDic("game_url", server);
    HttpParsing::getInstance()->setServerUrl(server);
    engine::logAt(engine::LogLevel::Info, kLogTag, "HOST: the game server is %s, from the first manifest %s",
                  server.c_str(), address.c_str());
    return true;
}

}  // namespace desktop
