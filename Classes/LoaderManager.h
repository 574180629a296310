// The resource updater. It runs once per launch, between the splash sequence and the game
// scripts:
//   1. it reconciles the packaged and the stored local resource list and loads the
//      version map from the winner (LoaderLocalLists.cpp);
//   2. it puts the loading screen on the root scene and fetches the first manifest, which
//      says whether the app is outdated, whether it runs in sandbox mode, and which notice
//      and game-server addresses to use (LoaderManifest.cpp);
//   3. it asks the game server for the resource list of the local version and applies it:
//      deletions, the large-download prompt (LoaderResourceList.cpp), then the changed
//      files in list order, "downloads_in_flight" of them at once (config, default 1),
//      each checked against its MD5 digest, stored and recorded in the download journal so
//      that an interrupted update resumes (LoaderDownload.cpp). Files are fetched, checked
//      and stored off the main thread without waiting for frames (LoaderDownloadChain.h);
//      the journal, the loading screen and every failure are the main thread's;
//   4. it stores the new local list and hands over to the scripts over seven frames
//      (LoaderCompletion.cpp).
// Network failures are repeated silently up to a limit, each repeat a little later than
// the one before (LoaderBackoff.h), then offered to the player as a one-button prompt
// whose button raises a named event on the bus. A file that cannot be stored (a full
// disk, a read-only directory, the file-size limit) is no network failure: the update
// stops at once with a storage prompt, whose button fetches the file again.
//
// There is one instance, holding one reference of its own; it is never handed to deferred
// release or added to a scene, and Manage::deleteGame drops that reference. Fetches answer
// through a relay (LoaderFetch.h), not through the updater itself, so a transfer in flight
// never keeps the updater alive; an answer that arrives after it is gone is dropped. The
// updater's state lives in the globals below. Names that come from the network are checked
// before they touch the file system (LoaderFiles.h). Main thread only.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <json/value.h>
#include "LoaderDownloadChain.h"
#include "engine/base/ref.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class LoaderFetchRelay;
enum class LoaderFetchKind;

extern Json::Value myResData;       // the local resource list in memory
extern Json::Value newResData;      // the resource list received from the server
extern Json::Value downLoadedData;  // the download journal in memory
extern std::string res_version;     // the local list's version, as sent in the version check
extern std::string resUrl;          // download base address, "http://" + the list's download_dir
extern int loadStep;                // index of the file being downloaded
extern int loadLength;              // number of files to download
extern int reTryConst;              // consecutive failures of the current fetch (manifest or file)
extern bool needReLan;              // a language file was fetched in this update
extern int loadCount;               // frames counted by the completion sequence
extern std::string _reLoad_tagName; // tag of the fetch the retry prompt repeats
extern std::string _reLoad_tagUrl;  // address of that fetch

class LoaderManager : public engine::Ref {
public:
    // The updater; created when there is none and create is true, else null when none.
    static LoaderManager* getInstance(bool create);

    // Reads the SDK switch, reconciles the local lists, shows the loading screen and
    // fetches the first manifest.
    void startLoader();
    void getOldResMap();
    // Adds the loading screen to the root scene.
    void enterLoad();
    void initLoadRes(bool ignored);
    void onGetFirstFinished(engine::HttpClient* client, engine::HttpResponse* response);
    // Listeners of the prompts "reDownLoadFirst" and "downLoadNewVersion".
    void reDownLoadFirst(engine::Ref* sender);
    void downLoadNewVersion(engine::Ref* sender);
    // The local list's short version, or " " when there is none.
    std::string getShort_version();

    // Sends the version check with the local list's version.
    void beginLoadRequest(engine::Ref* sender);
    // Applies the resource list of the version check's reply.
    void loadByListData(Json::Value list);
    // Listener of the large-download prompt "sureDownLoad".
    void sureDownLoad(engine::Ref* sender);
    // Starts the next file that the journal does not hold, or completes.
    void loaderNext();
    void onGetResFinished(engine::HttpClient* client, engine::HttpResponse* response);
    // Listener of the prompt "reDownLoad".
    void reDownLoad(engine::Ref* sender);
    // Stores the local list, releases the lists and starts the completion sequence.
    void loadComplete();
    // The completion sequence, one step per frame after loadComplete.
    void update(float dt);
    // Calls the game's entry function.
    void initComing();

private:
    // Failures in a row of one fetch that are repeated silently before the retry prompt.
    static constexpr int kNetworkRepeats = 100;

    LoaderManager();
    // Stops listening, scheduling and receiving, empties the version map and the lists,
    // and forgets the instance.
    ~LoaderManager() override;

    // A fetch that failed (or whose answer cannot be used): true when it may be repeated,
    // which counts the failure; false once limit failures in a row have been repeated.
    static bool mayRepeat(int limit);
    // Starts the repeat the failure count calls for, after its backoff delay.
    void repeatFetch(LoaderFetchKind kind, const std::string& tag, const std::string& address);
    // The one-button prompt for a fetch that cannot go on: its message is the text of
    // messageKey, its button raises event, which handler answers by fetching again.
    void promptRetry(const std::string& tag, const std::string& address, const char* event,
                     void (LoaderManager::*handler)(engine::Ref*), const char* messageKey);
    // Acts on a fetched first manifest; false when it lacks a value the decision needs.
    bool applyManifest(const std::string& body);
    // The list's "delete" entries: downloaded copies removed, names dropped from the local list.
    void applyDeletions(const Json::Value& deletions);
    // Config key of the number of files fetched at once.
    static constexpr const char* kInFlightKey = "downloads_in_flight";
    // While the chain runs the journal is written when kJournalBatch files (and an eighth
    // of its entries) wait and kJournalInterval has passed since it was last written, or
    // once kJournalLongest has passed. Measured on the steady clock, not in frame time:
    // the cost being bounded is the disk's, and a host on a virtual clock runs frames
    // far faster than the disk.
    static constexpr std::chrono::milliseconds kJournalInterval{100};
    static constexpr int kJournalBatch = 64;
    static constexpr std::chrono::seconds kJournalLongest{1};
    static constexpr const char* kChainKey = "LoaderManager.chain";

    // The bookkeeping of one listed file before it is fetched: its local name (false when
    // refused), its version recorded in the local list, and false when the journal shows
    // its stored copy verified (counted on the loading screen instead).
    bool mustFetch(const std::string& name, const std::string& version, std::string& r_localName);
    // Hands the files to fetch to a download chain and follows it every frame.
    void startChain();
    // Every frame while the chain runs: its stored files journalled and counted, the
    // journal written when due, a failure settled, the completion.
    void followChain();
    // Writes the download journal once the stored files are on disk.
    void writeJournal();
    // A failed file of the chain, handled as the answer of a fetch made here.
    void settleChainFailure(LoaderDownloadChain::Failed& failed);
    void stopChain();
    // The config's "downloads_in_flight" (LoaderDownloadChain::inFlightFrom).
    static int downloadsInFlight();
    // A file download that failed: repeated, or the retry prompt.
    void retryFile(const std::string& tag, const std::string& address);
    // A verified file that could not be stored under localName: the update stops with the
    // storage text on the screen and in the retry prompt; nothing is journalled.
    void stopForStorage(const std::string& tag, const std::string& address, const std::string& localName);

    LoaderFetchRelay* relay_ = nullptr;  // owned: one reference; answers the updater's fetches
    std::shared_ptr<LoaderDownloadChain> chain_;  // while the chain fetches
    std::chrono::steady_clock::time_point journalWrittenAt_;
    int journalBehind_ = 0;       // entries of the journal in memory not yet written
    bool settling_ = false;       // a failure the chain handed over is being settled
};
