// The first manifest: its fetch with silent repeats and the retry prompt, and the
// decision it carries: sandbox mode (and a sandbox manifest to fetch instead), an outdated
// app (the new-version prompt; the update stops), or the notice and game-server addresses,
// after which the version check starts.
#include "LoaderManager.h"

#include "FirstManifest.h"
#include "LoaderFetch.h"
#include "engine/app/director.h"
#include "engine/base/log.h"
#include "engine/network/http_response.h"
#include "net/HttpParsing.h"
#include "platform/GameInfo.h"
#include "platform/PlatformTools.h"
#include "util/EventData.h"
#include "util/LanManager.h"
#include "util/TransformType.h"

namespace {

// Travels with the request and comes back with the answer; onGetFirstFinished compares it to tell
// a manifest from any other fetch.
const char* const kManifestTag = "firstXML";

}  // namespace

void LoaderManager::initLoadRes(bool /*ignored*/) {
    const std::string address = LanManager::getInstance()->getMyConfigTextByName("serverUrl");
    engine::log("begin get firstXML---%s", address.c_str());
    relay_->fetch(LoaderFetchKind::Manifest, kManifestTag, address);
}

// Sorts an answer into four outcomes: a success under another tag only clears the repeat count, a
// usable manifest moves the start-up on, and anything else is repeated silently or, once the
// repeats are used up, put to the player. A null response counts as a failure.
void LoaderManager::onGetFirstFinished(engine::HttpClient* /*client*/, engine::HttpResponse* response) {
    const LoaderFetched fetched = fetchedBy(response);
    const bool succeeded = response && response->isSucceeded();
    if (succeeded && fetched.tag != kManifestTag) {
        reTryConst = 0;
        return;
    }
    if (succeeded) engine::log("end get firstXML---");
    // A manifest that lacks what the decision needs counts as a failed fetch.
    if (succeeded && applyManifest(response->getBodyText())) return;
    if (mayRepeat(kNetworkRepeats)) {
        // Repeats the address that failed, not "serverUrl", so a failed sandbox manifest is asked
        // for again at its own address.
        repeatFetch(LoaderFetchKind::Manifest, fetched.tag, fetched.address);
        return;
    }
    promptRetry(fetched.tag, fetched.address, "reDownLoadFirst", &LoaderManager::reDownLoadFirst,
                "error_linkNetAgain");
}

// Returns true once a next step is under way, even if that is only the new-version prompt; false
// makes the caller repeat the fetch. The repeat count is cleared just on the true paths, so
// incomplete manifests use up the same repeats as network failures.
bool LoaderManager::applyManifest(const std::string& body) {
    const FirstManifest manifest(body);
    const int appVersion = TransformType::CharToInt(LanManager::getInstance()->getMyConfigTextByName("app_ver"));
    GameInfo* info = GameInfo::getInstance();

    // Only an exact match selects the sandbox: app version 12 matches "sandbox_ver" 12, not 13.
    // Without "sandbox_first_xml" the flag stays set and the rest of this same manifest is
    // applied.
    if (manifest.has("sandbox_ver") && manifest.number("sandbox_ver") == appVersion) {
        info->setIntValueDic("isSandBox", 1, true);
        if (manifest.has("sandbox_first_xml")) {
            reTryConst = 0;
            // The same tag brings the sandbox manifest back through onGetFirstFinished into this
            // method.
            relay_->fetch(LoaderFetchKind::Manifest, kManifestTag, manifest.unquoted("sandbox_first_xml"));
            return true;
        }
    }
    if (manifest.has("testType")) info->setStringValueDic("testType", manifest.text("testType"));
    if (!manifest.has("app_ver")) {
        engine::log("LoaderManager: the manifest has no app_ver");
        return false;
    }

    // Equal versions pass: app 12 against "app_ver" 13 stops here, 13 against 13 goes on.
    if (appVersion < manifest.number("app_ver")) {
        reTryConst = 0;
        if (manifest.has("downUrl")) info->setStringValueDic("downUrl", manifest.unquoted("downUrl"));
        EventData::addEventListener(this, static_cast<EventHandler>(&LoaderManager::downLoadNewVersion),
                                    "downLoadNewVersion", nullptr);
        const LanManager* texts = LanManager::getInstance();
        PlatformTools::alertDialogOne("downLoadNewVersion", texts->getDialogTextByName("error_cue"),
                                      texts->getDialogTextByName("dialogbox_newVersion"),
                                      texts->getDialogTextByName("btnText_sure"));
        return true;
    }

    // Drawn once and kept, so the key checked below is the one whose address is read. Both keys
    // are checked before either address is stored.
    const std::string serverKey = manifest.drawGameServerKey();
    for (const std::string& key : {std::string("gong_gao"), serverKey}) {
        if (manifest.has(key)) continue;
        engine::log("LoaderManager: the manifest has no %s", key.c_str());
        return false;
    }
    reTryConst = 0;
    info->setStringValueDic("gonggaoUrl", manifest.unquoted("gong_gao"));
    const std::string server = manifest.gameServerAddress(serverKey);
    info->setStringValueDic("game_url", server);
    // Must come before beginLoadRequest, which sends the version check through HttpParsing.
    HttpParsing::getInstance()->setServerUrl(server);
    beginLoadRequest(nullptr);
    return true;
}

void LoaderManager::reDownLoadFirst(engine::Ref* /*sender*/) {
    EventData::removeEventListener(this, "reDownLoadFirst");
    relay_->fetch(LoaderFetchKind::Manifest, _reLoad_tagName, _reLoad_tagUrl);
}

// Runs on the prompt's answer: opens the stored download address, or ends the app when there is
// none.
void LoaderManager::downLoadNewVersion(engine::Ref* /*sender*/) {
    EventData::removeEventListener(this, "downLoadNewVersion");
    const std::string address = GameInfo::getInstance()->getStringValueDic("downUrl");
    if (!address.empty()) PlatformTools::openURL(address);
    else engine::Director::getInstance()->end();
}
