// The version check and the resource list it brings back: the new list's version, index
// and download base, the full discard ("exception"), the deletions, the journal read once
// per update, and the start of the downloads, behind a confirmation prompt when the update
// is large.
#include "LoaderManager.h"

#include "GameVersion.h"
#include "LoaderFiles.h"
#include "UI_Loading.h"
#include "net/HttpParsing.h"
#include "platform/GameInfo.h"
#include "platform/PlatformTools.h"
#include "util/EventData.h"
#include "util/LanManager.h"
#include "util/TransformType.h"

namespace {

const char* const kVersionCheck = "mod=Version&ctl=Check&act=static_info&version=";
// Updates above this many bytes wait for the player's confirmation.
constexpr int kConfirmAbove = 1048576;

}  // namespace

void LoaderManager::beginLoadRequest(engine::Ref* /*sender*/) {
    res_version = TransformType::JsonToStr(loader_files::memberOf(myResData, "version"));
    HttpParsing::setAwaitingVersionList(true);
    HttpParsing::getInstance()->send((kVersionCheck + res_version).c_str(), false, false);
}

void LoaderManager::loadByListData(Json::Value list) {
    using namespace loader_files;
    HttpParsing::setAwaitingVersionList(false);
    newResData = list;
    const std::string version = TransformType::JsonToStr(memberOf(list, "version"));
    loadLength = 0;
    loadStep = 0;
    resUrl = "http://" + TransformType::JsonToStr(memberOf(list, "download_dir"));
    const int index = TransformType::JsonToInt(memberOf(list, "indx"));
    GameInfo::getInstance()->setIntValueDic("resVersion", index, true);

    const Json::Value& changes = memberOf(list, "content");
    if (res_version == version || changes.isNull()) {
        loadComplete();
        return;
    }

    // A local list of any other form than an object counts as none.
    const bool wasEmpty = !myResData.isObject();
    if (wasEmpty) myResData = Json::Value(Json::objectValue);
    myResData["indx"] = index;
    myResData["version"] = version;
    myResData["short_version"] = memberOf(list, "short_version");

    if (changes.isObject() && TransformType::JsonToInt(memberOf(list, "exception")) == 1 && !wasEmpty) {
        removeDownloadsOf(memberOf(myResData, "content"), true);
        myResData.removeMember("content");
        removeDownloaded(kJournal);
    }

    downLoadedData = readList(kJournal);
    if (!downLoadedData.isObject()) downLoadedData = Json::Value();

    const Json::Value& modify = memberOf(changes, "modify");
    if (modify.isObject()) loadLength = static_cast<int>(modify.size());
    applyDeletions(memberOf(changes, "delete"));
    saveList(kJournal, downLoadedData);

    if (loadLength == 0) {
        loadComplete();
        return;
    }
    const int size = TransformType::JsonToInt(memberOf(list, "size"));
    const std::string title =
        LanManager::getInstance()->getMyTextByName("loading_title_2") + TransformType::JsonToStr(memberOf(list, "sizeX"));
    if (UI_Loading* screen = UI_Loading::getInstance(false)) {
        screen->setTotalToDownload(size);
        screen->setShowText(title);
    }
    if (size > kConfirmAbove) {
        EventData::addEventListener(this, static_cast<EventHandler>(&LoaderManager::sureDownLoad), "sureDownLoad",
                                    nullptr);
        const LanManager* texts = LanManager::getInstance();
        PlatformTools::alertDialogOne("sureDownLoad", texts->getDialogTextByName("error_cue"), title,
                                      texts->getDialogTextByName("btnText_sure"));
        return;
    }
    loadStep = -1;
    loaderNext();
}

void LoaderManager::applyDeletions(const Json::Value& deletions) {
    if (!deletions.isObject()) return;
    for (const std::string& name : deletions.getMemberNames()) {
        if (TransformType::JsonToStr(deletions[name]).empty()) continue;
        const Json::Value& content = loader_files::memberOf(myResData, "content");
        const std::string old = TransformType::JsonToStr(loader_files::memberOf(content, name.c_str()));
        loader_files::removeDownloaded(GameVersion::getResNameByName(name, old, true));
        if (content.isObject()) myResData["content"].removeMember(name);
        // The copy is gone: an entry saying it was verified would spare a later download.
        loader_files::dropJournalEntriesOf(downLoadedData, name);
    }
}

void LoaderManager::sureDownLoad(engine::Ref* /*sender*/) {
    EventData::removeEventListener(this, "sureDownLoad");
    loadStep = -1;
    loaderNext();
}
