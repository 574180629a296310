// The download loop's files, fetched, verified and stored without waiting for a frame.
//
// The updater hands the chain the files of the list it must fetch, in list order. The
// chain fetches up to inFlight of them at once, starting them in that order, through the
// HTTP client's transfer-thread fetches. A body that arrives whole goes to the chain's two
// threads while the transfer thread already fetches the next file: the checker hashes it
// against its MD5 digest and the writer meanwhile writes it beside its place under its
// local name; the writer then puts it in place or, when the digest did not match, removes
// it. The writer also forces the stored files to disk, a batch at a time (when it has
// caught up, or when many wait), and only then reports them durable: the journal names
// durable files alone, so no sync waits on the main thread. Once the bodies waiting there
// add up to kMostBytesWaiting, no new fetch starts until they are stored, so a slow disk
// holds the fetches back instead of filling memory.
//
// Nothing there touches the loading screen, the scripts, the journal or the updater's
// globals: what happened waits in the chain's outbox, which the updater empties on the
// main thread every frame (take): the stored files, to count, the durable ones, to
// journal, and at most one failed file at a time (a failed transfer, a body that fails its
// digest, a file that could not be stored). A failure pauses the chain: no new file
// starts, the ones in flight or waiting still end, and the updater settles the failure
// with its own repeats and prompts, then resumes the chain.
//
// Owned by the updater through a shared pointer that the fetches in flight share, so a
// fetch that ends after the updater is gone finds the chain detached and does nothing.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/serial_worker.h"

namespace engine {
struct HttpTransferResult;
}

class LoaderDownloadChain : public std::enable_shared_from_this<LoaderDownloadChain> {
public:
    // One file of the list to fetch.
    struct File {
        int step;               // its index in the list
        std::string name;       // logical name
        std::string version;    // MD5 digest of its bytes
        std::string localName;  // where it is stored under the writable directory
        std::string address;    // where it is fetched from
    };
    // A file verified and stored on disk.
    struct Stored {
        int step;
        int bytes;
    };
    // A file whose fetch or storing failed, with what its transfer gave.
    struct Failed {
        File file;
        long statusCode;         // 0 when the transfer failed
        std::vector<char> body;  // what arrived (a body that failed its digest, or could not be stored)
        std::string errorText;   // the transport's reason; empty when the transfer completed
    };
    struct Outbox {
        std::vector<Stored> stored;     // in the order they were stored: to count
        std::vector<Stored> durable;    // stored files now forced to disk: to journal
        std::unique_ptr<Failed> failed; // the failure to settle now, if any
        bool finished = false;          // every file stored and synced; nothing in flight
    };

    static constexpr int kMostInFlight = 8;
    static constexpr std::size_t kMostBytesWaiting = std::size_t(8) << 20;
    // Stored files not yet synced that make the writer sync before it stores more.
    static constexpr std::size_t kMostUnsyncedFiles = 256;
    static constexpr std::size_t kMostUnsyncedBytes = std::size_t(16) << 20;
    // The number of files fetched at once that a config text asks for: 1 when it is
    // missing, not a number or below 1; at most kMostInFlight.
    static int inFlightFrom(const char* configured);

    // The MD5 digest of body as 32 lower-case hex digits, read where it lies.
    static std::string digestOf(const std::vector<char>& body);

    // listLength is the number of files in the list (for the log line of each fetch as it
    // starts, "now download :STEP/LENGTH"). writablePath ends with "/". inFlight is at
    // least 1.
    LoaderDownloadChain(std::vector<File> files, int listLength, int inFlight, std::string writablePath);

    // Main thread. Starts the first fetches.
    void start();
    // Main thread. What happened since the last call. A failure handed out here is the
    // updater's to settle; the chain stays paused until resume().
    Outbox take();
    // Main thread. The failure handed out last is settled (its file stored by the
    // updater): the next failure waits for take(), or the chain fetches on.
    void resume();
    // Main thread. From here on nothing is fetched, stored or reported; waits for a body
    // being stored to finish.
    void detach();

private:
    // With mutex_ held: fetches files while there is room and no failure waits.
    void fetchMoreLocked();
    // Transfer thread: the answer for files_[index].
    void onFetched(std::size_t index, engine::HttpTransferResult& result);
    struct Arrived;
    // Writer: writes an arrived body beside its place.
    void write(Arrived& arrived);
    // Checker: hashes an arrived body, then has the writer finish it.
    void check(const std::shared_ptr<Arrived>& arrived);
    // Writer, after write and check: puts the body in place or reports it failed.
    void finish(Arrived& arrived);
    // Writer: the directories on the way to localName; each is made once.
    bool makeDirectoriesFor(const std::string& localName);
    // Writer, working_ held: forces the files stored so far to disk and reports them
    // durable (or, when the sync failed, never: they are fetched again next time).
    void syncStored();

    const std::vector<File> files_;
    const int listLength_;
    const std::size_t inFlight_;
    const std::string writablePath_;

    // Writer only.
    std::set<std::string> madeDirectories_;
    std::vector<std::string> unsyncedPaths_;  // of the files in unsynced_

    std::mutex working_;  // held while the writer writes or stores a body
    std::mutex mutex_;    // guards everything below
    bool detached_ = false;
    std::size_t next_ = 0;       // index of the next file to fetch
    std::size_t running_ = 0;    // fetches in flight
    std::size_t storing_ = 0;    // bodies arrived and not yet stored
    std::size_t bytesWaiting_ = 0;  // their sizes, added up
    std::deque<Failed> failures_;  // waiting to be settled, oldest first
    bool failureHandedOut_ = false;
    std::vector<Stored> stored_;
    std::vector<Stored> unsynced_;  // stored, not yet known to be on disk
    std::size_t unsyncedBytes_ = 0;
    std::vector<Stored> durable_;

    // Last, the checker after the writer it posts to: joined before what their tasks use goes.
    engine::SerialWorker writer_;
    engine::SerialWorker checker_;
};
