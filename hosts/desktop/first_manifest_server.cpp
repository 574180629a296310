/*
 * Finds the game server in three steps: the address from the config table, the manifest's body
 * from fetchManifest, the server from the parsed FirstManifest. GameInfo and HttpParsing are
 * written only at the end, so a failure at any step leaves both as they were.
 */
#include "first_manifest_server.h"

#include <string>

#include "FirstManifest.h"
#include "engine/base/log.h"
#include "engine/network/curl_transfer.h"
#include "net/HttpParsing.h"
#include "platform/GameInfo.h"
#include "util/LanManager.h"

namespace desktop {

namespace {

const char* const kLogTag = "host";

// The manifest's body, or nothing with r_cause set.
bool fetchManifest(const std::string& address, std::string& r_body, std::string& r_cause) {
    engine::HttpTransferJob job;
    job.url = address;
    job.connectTimeout = std::chrono::seconds(5);
    job.readTimeout = std::chrono::seconds(10);
    const engine::HttpTransferResult result = engine::CurlTransfer::performNow(std::move(job));
    // A transfer error is looked at before the status, so that the cause names the network fault
    // and not a status code that no server sent.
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
    const FirstManifest manifest(body);
    // The key is drawn once and used for both the check and the address, since a second draw could
    // pick another domain.
    const std::string key = manifest.drawGameServerKey();
    // Checked before the address is built: gameServerAddress appends "index.php?", so its result
    // would not be empty even for an empty name.
    if (manifest.unquoted(key).empty()) {
        engine::logAt(engine::LogLevel::Warning, kLogTag, "HOST: the first manifest from %s names no %s: no game server",
                      address.c_str(), key.c_str());
        return false;
    }
    const std::string server = manifest.gameServerAddress(key);
    GameInfo::getInstance()->setStringValueDic("game_url", server);
    HttpParsing::getInstance()->setServerUrl(server);
    engine::logAt(engine::LogLevel::Info, kLogTag, "HOST: the game server is %s, from the first manifest %s",
                  server.c_str(), address.c_str());
    return true;
}

}  // namespace desktop
