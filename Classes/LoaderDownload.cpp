// The download loop: the files of the list's "modify" in member order (ascending byte
// order of their names), started in that order, "downloads_in_flight" of them at a time
// (one unless the config says more). A file whose version and name pair is in the journal
// was verified in an earlier run and is only counted; every other file is fetched under
// its download name, checked against its MD5 digest, stored under its local name and
// recorded in the journal. A body that fails the check is never stored. A journal entry
// is trusted only while the stored copy still has the entry's digest.
//
// With real HTTP the files go to a download chain (LoaderDownloadChain.h) that fetches,
// checks and stores them off the main thread; here, every frame, its stored files are
// journalled and counted and its failures settled by the same rules as any fetch's
// answer (onGetResFinished). Fetches answered by hand (a replaced fetch starter) go one
// at a time through the main thread instead.
#include "LoaderManager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "GameVersion.h"
#include "LoaderDownloadChain.h"
#include "LoaderFetch.h"
#include "LoaderFiles.h"
#include "UI_Loading.h"
#include "engine/base/log.h"
#include "engine/app/director.h"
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

// The list's "modify" in member order, read once when the downloads begin, so each step
// finds its file by index.
std::vector<ListedFile>& listedFiles() {
    static std::vector<ListedFile> files;
    return files;
}

void readListedFiles() {
    std::vector<ListedFile>& files = listedFiles();
    files.clear();
    const Json::Value& modify = loader_files::memberOf(loader_files::memberOf(newResData, "content"), "modify");
    if (!modify.isObject()) return;
    files.reserve(modify.size());
    for (auto member = modify.begin(); member != modify.end(); ++member)
        files.push_back({member.name(), TransformType::JsonToStr(*member)});
}

// The file of download step, or false past the end of the list.
bool listedFileAt(int step, ListedFile& r_file) {
    const std::vector<ListedFile>& files = listedFiles();
    if (step < 0 || step >= static_cast<int>(files.size())) return false;
    r_file = files[static_cast<std::size_t>(step)];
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
    if (chain_) {
        // A failure the chain handed over is settled: it fetches on.
        settling_ = false;
        chain_->resume();
        return;
    }
    if (loadStep == -1) {
        readListedFiles();
        if (!loaderFetchesAreReplaced()) {
            startChain();
            return;
        }
    }
    // Fetches answered by hand (tests) go one at a time through the main thread. Files the
    // journal holds are skipped in this loop rather than by nested calls, so a long
    // resumed list does not deepen the stack.
    for (;;) {
        ++loadStep;
        engine::log("now download :%d/%d", loadStep, loadLength);
        if (loadStep == loadLength) {
            loadComplete();
            return;
        }
        ListedFile file;
        if (!listedFileAt(loadStep, file)) return;
        std::string localName;
        if (!mustFetch(file.name, file.version, localName)) continue;
        relay_->fetch(LoaderFetchKind::File, localName,
                      resUrl + GameVersion::getResDownNameByName(file.name, file.version));
        return;
    }
}

bool LoaderManager::mustFetch(const std::string& name, const std::string& version, std::string& r_localName) {
    r_localName = GameVersion::getResNameByName(name, version, true);
    // Refused (and logged): neither fetched nor recorded in the local list.
    if (!loader_files::acceptName(r_localName)) return false;

    localContent()[name] = version;
    // An entry counts only while the copy it vouches for is still there: the name may
    // have held another version, or have been deleted, since it was journalled.
    const std::string verified =
        TransformType::JsonToStr(loader_files::memberOf(downLoadedData, journalKey({name, version}).c_str()));
    if (!verified.empty() && loader_files::storedCopyHasDigest(r_localName, version)) {
        if (UI_Loading* screen = UI_Loading::getInstance(false))
            screen->setNowDownloaded(TransformType::CharToInt(verified.c_str()), false);
        return false;
    }
    if (name.find("language_") != std::string::npos) needReLan = true;
    return true;
}

void LoaderManager::startChain() {
    std::vector<LoaderDownloadChain::File> files;
    const std::vector<ListedFile>& listed = listedFiles();
    for (int step = 0; step < static_cast<int>(listed.size()); ++step) {
        const ListedFile& file = listed[static_cast<std::size_t>(step)];
        std::string localName;
        if (!mustFetch(file.name, file.version, localName)) continue;
        files.push_back({step, file.name, file.version, localName,
                         resUrl + GameVersion::getResDownNameByName(file.name, file.version)});
    }
    chain_ = std::make_shared<LoaderDownloadChain>(std::move(files), loadLength, downloadsInFlight(),
                                                   engine::FileUtils::getInstance().getWritablePath());
    journalWrittenAt_ = std::chrono::steady_clock::now();
    journalBehind_ = 0;
    settling_ = false;
    engine::Director::getInstance()->getScheduler()->schedule(
        this, kChainKey, [this](float) { followChain(); }, 0.f);
    chain_->start();
}

void LoaderManager::followChain() {
    LoaderDownloadChain::Outbox outbox = chain_->take();
    UI_Loading* screen = UI_Loading::getInstance(false);
    for (const LoaderDownloadChain::Stored& stored : outbox.stored) {
        reTryConst = 0;
        // Added whole, leaving the per-file count alone: a repeated fetch settling a
        // failure may be reporting its running bytes meanwhile.
        if (screen) screen->setNowDownloaded(stored.bytes, false);
        // While a failure is settled, loadStep names its file.
        if (!settling_ && stored.step + 1 > loadStep) loadStep = stored.step + 1;
    }
    // Only files the chain has forced to disk, so a journal never names a file whose
    // bytes are not there.
    for (const LoaderDownloadChain::Stored& durable : outbox.durable) {
        downLoadedData[journalKey(listedFiles()[static_cast<std::size_t>(durable.step)])] = durable.bytes;
        ++journalBehind_;
    }
    // The journal is rewritten whole, so it is written only once the files waiting for it
    // are a good share of it: at least kJournalBatch and an eighth of its entries, which
    // keeps the bytes written per file flat however long the list; or once a file has
    // waited kJournalLongest; and always before a failure is settled (it may prompt) and
    // at completion. A file stored but not yet journalled when the process dies is
    // fetched again.
    const int batch = std::max(kJournalBatch, static_cast<int>(downLoadedData.size()) / 8);
    const auto age = std::chrono::steady_clock::now() - journalWrittenAt_;
    const bool due = (age >= kJournalInterval && journalBehind_ >= batch) || age >= kJournalLongest;
    if (journalBehind_ > 0 && (outbox.failed || outbox.finished || due)) writeJournal();
    if (outbox.finished) {
        stopChain();
        loadStep = loadLength;
        engine::log("now download :%d/%d", loadStep, loadLength);
        loadComplete();
        return;
    }
    if (outbox.failed) settleChainFailure(*outbox.failed);
}

void LoaderManager::writeJournal() {
    // Every entry is of a file already on disk: stored here with a flush, or reported
    // durable by the chain.
    loader_files::saveList(loader_files::kJournal, downLoadedData);
    journalBehind_ = 0;
    journalWrittenAt_ = std::chrono::steady_clock::now();
}

void LoaderManager::settleChainFailure(LoaderDownloadChain::Failed& failed) {
    // Handled as the answer of a fetch made here: repeated, prompted or stored by the
    // same rules, and loaderNext then resumes the chain.
    settling_ = true;
    loadStep = failed.file.step;
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setTag(failed.file.localName);
    request->setUrl(failed.file.address);
    onGetResFinished(nullptr, engine::HttpResponse::create(request, failed.statusCode, std::move(failed.body),
                                                          std::move(failed.errorText)));
}

void LoaderManager::stopChain() {
    if (!chain_) return;
    chain_->detach();
    chain_.reset();
    engine::Director::getInstance()->getScheduler()->unschedule(this, kChainKey);
}

int LoaderManager::downloadsInFlight() {
    return LoaderDownloadChain::inFlightFrom(LanManager::getInstance()->getMyConfigTextByName(kInFlightKey));
}

void LoaderManager::onGetResFinished(engine::HttpClient* /*client*/, engine::HttpResponse* response) {
    const LoaderFetched fetched = fetchedBy(response);
    if (!response || !response->isSucceeded()) {
        retryFile(fetched.tag, fetched.address);
        return;
    }
    ListedFile file;
    if (!listedFileAt(loadStep, file)) return;
    const std::vector<char>& body = response->getBody();
    if (LoaderDownloadChain::digestOf(body) != file.version) {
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
    if (JsonUtil::storeFile(localName.c_str(), std::string(body.begin(), body.end())) != 0) {
        stopForStorage(fetched.tag, fetched.address, localName);
        return;
    }
    reTryConst = 0;
    const int bytes = static_cast<int>(body.size());
    UI_Loading::setNowDownloadOneStatic(bytes, false);
    downLoadedData[journalKey(file)] = bytes;
    writeJournal();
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
    // Temporaries of earlier interrupted writes may be what fills the disk; this run's
    // own belong to files still in flight.
    loader_files::removeInterruptedWrites(true);
    const char* storageText = LanManager::getInstance()->getDialogTextByName(kStorageFailedKey);
    if (UI_Loading* screen = UI_Loading::getInstance(false)) screen->setShowText(storageText);
    promptRetry(tag, address, "reDownLoad", &LoaderManager::reDownLoad, kStorageFailedKey);
}

void LoaderManager::reDownLoad(engine::Ref* /*sender*/) {
    EventData::removeEventListener(this, "reDownLoad");
    relay_->fetch(LoaderFetchKind::File, _reLoad_tagName, _reLoad_tagUrl);
}
