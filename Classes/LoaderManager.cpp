// The updater's life, its start and the retry rules its two fetch kinds share.
#include "LoaderManager.h"

#include "GameVersion.h"
#include "LoaderBackoff.h"
#include "LoaderFetch.h"
#include "LoaderFiles.h"
#include "Manage.h"
#include "UI_Loading.h"
#include "engine/app/director.h"
#include "net/HttpParsing.h"
#include "platform/GameInfo.h"
#include "platform/PlatformTools.h"
#include "util/EventData.h"
#include "util/LanManager.h"
#include "util/TransformType.h"

Json::Value myResData;
Json::Value newResData;
Json::Value downLoadedData;
std::string res_version;
std::string resUrl;
int loadStep = 0;
int loadLength = 0;
int reTryConst = 0;
bool needReLan = false;
int loadCount = 0;
std::string _reLoad_tagName;
std::string _reLoad_tagUrl;

namespace {

LoaderManager* updater = nullptr;

// The events of the updater's prompts; each is listened for only while its prompt is open.
const char* const kPromptEvents[] = {"reDownLoadFirst", "downLoadNewVersion", "sureDownLoad", "reDownLoad"};

}  // namespace

LoaderManager* LoaderManager::getInstance(bool create) {
    if (!updater && create) updater = new LoaderManager();
    return updater;
}

LoaderManager::LoaderManager() : relay_(new LoaderFetchRelay(this)) {
    // Before the script host exists, the game server's replies are read natively and the
    // version list comes here.
    HttpParsing::setVersionListReceiver([this](const Json::Value& list) { loadByListData(list); });
}

LoaderManager::~LoaderManager() {
    updater = nullptr;
    HttpParsing::setVersionListReceiver({});
    HttpParsing::setAwaitingVersionList(false);
    stopChain();
    relay_->detach();
    relay_->release();
    for (const char* event : kPromptEvents) EventData::removeEventListener(this, event);
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    GameVersion::deleteGame();
    loader_files::emptyList(downLoadedData);
    loader_files::emptyList(myResData);
    loader_files::emptyList(newResData);
}

void LoaderManager::startLoader() {
    // The first use of the text tables: both are read now, before any download.
    const char* useSdk = LanManager::getInstance()->getMyConfigTextByName("use_sdk");
    GameInfo::getInstance()->setIntValueDic("use_sdk", TransformType::CharToInt(useSdk), true);
    getOldResMap();
    // The tables were read before the version map: a language file downloaded by an
    // earlier update is only found now.
    LanManager::getInstance()->followVersionMap();
    enterLoad();
    initLoadRes(false);
}

void LoaderManager::enterLoad() {
    Manage* root = Manage::getInstance();
    UI_Loading* screen = UI_Loading::getInstance(true);
    if (root && screen) root->addChild(screen);
}

std::string LoaderManager::getShort_version() {
    const Json::Value& shortVersion = loader_files::memberOf(myResData, "short_version");
    if (shortVersion.isNull()) return " ";
    return TransformType::JsonToStr(shortVersion);
}

bool LoaderManager::mayRepeat(int limit) {
    if (reTryConst >= limit) return false;
    ++reTryConst;
    return true;
}

void LoaderManager::repeatFetch(LoaderFetchKind kind, const std::string& tag, const std::string& address) {
    relay_->fetchAfter(loader_backoff::delayBefore(reTryConst), kind, tag, address);
}

void LoaderManager::promptRetry(const std::string& tag, const std::string& address, const char* event,
                                void (LoaderManager::*handler)(engine::Ref*), const char* messageKey) {
    _reLoad_tagName = tag;
    _reLoad_tagUrl = address;
    reTryConst = 0;
    EventData::addEventListener(this, static_cast<EventHandler>(handler), event, nullptr);
    const LanManager* texts = LanManager::getInstance();
    PlatformTools::alertDialogOne(event, texts->getDialogTextByName("error_cue"), texts->getDialogTextByName(messageKey),
                                  texts->getDialogTextByName("error_reTry"));
}
