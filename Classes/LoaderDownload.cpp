// The download loop: the files of the list's "modify" in member order (ascending byte
// order of their names), one in flight at a time. A file whose version and name pair is
// in the journal was verified in an earlier run and is only counted; every other file is
// fetched under its download name, checked against its MD5 digest, stored under its local
// name and recorded in the journal. A body that fails the check is never stored. A journal
// entry is trusted only while the stored copy still has the entry's digest.
#include "LoaderManager.h"

#include <cerrno>
#include <cstring>
#include <iterator>

#include "GameVersion.h"
#include "LoaderFetch.h"
#include "LoaderFiles.h"
#include "UI_Loading.h"
#include "engine/base/log.h"
#include "engine/network/http_response.h"
#include "engine/platform/file_utils.h"
#include "util/EventData.h"
#include "util/LanManager.h"
#include "util/TransformType.h"
#include "util/base64/MD5.h"
#include "util/json/JsonUtil.h"

namespace {

// Digest failures in a row (network failures of the same file included) that are fetched
// again before the update stops.
constexpr int kDigestRepeats = 5;

// One entry of the list's "modify": a logical name and the version (MD5 digest) wanted.
struct ListedFile {
    std::string name;
    std::string version;
};

// The file of download step, or false past the end of the list.
bool listedFileAt(int step, ListedFile& r_file) {
    const Json::Value& modify = loader_files::memberOf(loader_files::memberOf(newResData, "content"), "modify");
    if (!modify.isObject() || step < 0 || step >= static_cast<int>(modify.size())) return false;
    auto member = modify.begin();
    std::advance(member, step);
    r_file.name = member.name();
    r_file.version = TransformType::JsonToStr(*member);
    return true;
}

std::string journalKey(const ListedFile& file) { return file.version + "_" + file.name; }

// The language text of the storage prompt; the packaged tables carry it.
const char* const kStorageFailedKey = "error_storage";

// The local list's "content", made an object if it is not one yet.
Json::Value& localContent() {
    Json::Value& content = myResData["content"];
    if (!content.isObject()) content = Json::Value(Json::objectValue);
    return content;
}

}  // namespace

void LoaderManager::loaderNext() {
    // Files the journal holds are skipped in this loop rather than by nested calls, so a
    // long resumed list does not deepen the stack.
    for (;;) {
        ++loadStep;
        engine::log("now download :%d/%d", loadStep, loadLength);
        if (loadStep == loadLength) {
            loadComplete();
            return;
        }
        ListedFile file;
        if (!listedFileAt(loadStep, file)) return;
        const std::string localName = GameVersion::getResNameByName(file.name, file.version, true);
        // Refused (and logged): neither fetched nor recorded in the local list.
        if (!loader_files::acceptName(localName)) continue;

        localContent()[file.name] = file.version;
        // An entry counts only while the copy it vouches for is still there: the name may
        // have held another version, or have been deleted, since it was journalled.
        const std::string verified =
            TransformType::JsonToStr(loader_files::memberOf(downLoadedData, journalKey(file).c_str()));
        if (!verified.empty() && loader_files::storedCopyHasDigest(localName, file.version)) {
            if (UI_Loading* screen = UI_Loading::getInstance(false))
                screen->setNowDownloaded(TransformType::CharToInt(verified.c_str()), false);
            continue;
        }
        relay_->fetch(LoaderFetchKind::File, localName,
                      resUrl + GameVersion::getResDownNameByName(file.name, file.version));
        if (file.name.find("language_") != std::string::npos) needReLan = true;
        return;
    }
}

void LoaderManager::onGetResFinished(engine::HttpClient* /*client*/, engine::HttpResponse* response) {
    const LoaderFetched fetched = fetchedBy(response);
    if (!response || !response->isSucceeded()) {
        retryFile(fetched.tag, fetched.address);
        return;
    }
    ListedFile file;
    if (!listedFileAt(loadStep, file)) return;
    const std::string body = response->getBodyText();
    if (md5(body) != file.version) {
        if (mayRepeat(kDigestRepeats)) {
            repeatFetch(LoaderFetchKind::File, fetched.tag, fetched.address);
            return;
        }
        const std::string shown = "[" + file.name + "]" + LanManager::getInstance()->getMyTextByName("loading_errow_2");
        engine::log("LoaderManager: %s keeps failing its digest check; the update stops", file.name.c_str());
        if (UI_Loading* screen = UI_Loading::getInstance(false)) screen->setShowText(shown);
        return;
    }

    // Stored before it is journalled, so the journal never names a file that is not on disk.
    const std::string localName = GameVersion::getResNameByName(file.name, file.version, true);
    if (!body.empty() && JsonUtil::saveFile(localName.c_str(), body) != 0) {
        stopForStorage(fetched.tag, fetched.address, localName);
        return;
    }
    reTryConst = 0;
    const int bytes = static_cast<int>(body.size());
    UI_Loading::setNowDownloadOneStatic(bytes, false);
    downLoadedData[journalKey(file)] = bytes;
    loader_files::saveList(loader_files::kJournal, downLoadedData);
    loaderNext();
}

void LoaderManager::retryFile(const std::string& tag, const std::string& address) {
    if (mayRepeat(kNetworkRepeats)) {
        repeatFetch(LoaderFetchKind::File, tag, address);
        return;
    }
    promptRetry(tag, address, "reDownLoad", &LoaderManager::reDownLoad, "error_linkNetAgain");
}

void LoaderManager::stopForStorage(const std::string& tag, const std::string& address, const std::string& localName) {
    const int reason = errno;
    engine::log("LoaderManager: could not store %s%s: %s; the update waits for the player",
                engine::FileUtils::getInstance().getWritablePath().c_str(), localName.c_str(), std::strerror(reason));
    // Temporaries of earlier interrupted writes may be what fills the disk.
    loader_files::removeInterruptedWrites();
    const char* storageText = LanManager::getInstance()->getMyTextByName(kStorageFailedKey);
    if (UI_Loading* screen = UI_Loading::getInstance(false)) screen->setShowText(storageText);
    promptRetry(tag, address, "reDownLoad", &LoaderManager::reDownLoad, kStorageFailedKey);
}

void LoaderManager::reDownLoad(engine::Ref* /*sender*/) {
    EventData::removeEventListener(this, "reDownLoad");
    relay_->fetch(LoaderFetchKind::File, _reLoad_tagName, _reLoad_tagUrl);
}
