#include "LoaderDownloadChain.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/network/http_client.h"
#include "util/AtomicFile.h"
#include "util/TransformType.h"
#include "util/base64/MD5.h"
#include "util/json/JsonUtil.h"

LoaderDownloadChain::LoaderDownloadChain(std::vector<File> files, int listLength, int inFlight,
                                         std::string writablePath)
    : files_(std::move(files)),
      listLength_(listLength),
      inFlight_(static_cast<std::size_t>(inFlight < 1 ? 1 : inFlight)),
      writablePath_(std::move(writablePath)) {}

void LoaderDownloadChain::start() {
    std::lock_guard<std::mutex> lock(mutex_);
    fetchMoreLocked();
}

void LoaderDownloadChain::fetchMoreLocked() {
    if (detached_ || !failures_.empty()) return;
    // Bodies waiting to be stored hold the fetches back only once they add up to
    // kMostBytesWaiting: a store that takes a while now and then (a rename the file system
    // makes wait) must not stall a stream of small files, and a slow disk must not fill
    // memory with large ones.
    while (running_ < inFlight_ && (storing_ == 0 || bytesWaiting_ < kMostBytesWaiting) && next_ < files_.size()) {
        const std::size_t index = next_++;
        ++running_;
        // Logged by the checker: a write to a log pipe can take longer than a small file's
        // round trip, and the transfer thread should be fetching meanwhile.
        const int step = files_[index].step;
        checker_.post([this, step] { engine::log("now download :%d/%d", step, listLength_); });
        std::weak_ptr<LoaderDownloadChain> weak = weak_from_this();
        engine::HttpClient::getInstance()->fetchOnTransferThread(
            files_[index].address, [weak, index](engine::HttpTransferResult& result) {
                if (const auto chain = weak.lock()) chain->onFetched(index, result);
            });
    }
}

// A body on its way from the transfer to its place: shared by the writer's and the
// checker's tasks.
struct LoaderDownloadChain::Arrived {
    Arrived(std::size_t index, long statusCode, std::vector<char> body, std::string path)
        : index(index), statusCode(statusCode), body(std::move(body)), copy(std::move(path)) {}

    const std::size_t index;
    const long statusCode;
    std::vector<char> body;
    atomic_file::Replacement copy;  // the writer's
    bool written = false;           // the writer's
    bool digestMatches = false;     // the checker's, read by the writer after it
};

void LoaderDownloadChain::onFetched(std::size_t index, engine::HttpTransferResult& result) {
    const File& file = files_[index];
    const bool transferred = result.errorText.empty() && result.statusCode >= 200 && result.statusCode <= 299;
    if (!transferred) {
        engine::logAt(engine::LogLevel::Warning, "network", "HTTP: GET %s %s%s", file.address.c_str(),
                      result.errorText.empty() ? "answered HTTP " : "failed: ",
                      result.errorText.empty() ? std::to_string(result.statusCode).c_str() : result.errorText.c_str());
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (detached_) return;
    --running_;
    if (transferred) {
        ++storing_;
        bytesWaiting_ += result.body.size();
        auto arrived = std::make_shared<Arrived>(index, result.statusCode, std::move(result.body),
                                                 writablePath_ + file.localName);
        // The writer's finish, which the checker posts, comes after this write.
        writer_.post([this, arrived] { write(*arrived); });
        checker_.post([this, arrived] { check(arrived); });
    } else {
        failures_.push_back({file, result.statusCode, std::move(result.body), result.errorText});
    }
    fetchMoreLocked();
}

void LoaderDownloadChain::write(Arrived& arrived) {
    std::lock_guard<std::mutex> working(working_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (detached_) return;
    }
    // An empty file is written too: it replaces whatever the name held before.
    arrived.written = makeDirectoriesFor(files_[arrived.index].localName) &&
                      arrived.copy.write(arrived.body.data(), arrived.body.size(), false);
}

void LoaderDownloadChain::check(const std::shared_ptr<Arrived>& arrived) {
    arrived->digestMatches = digestOf(arrived->body) == files_[arrived->index].version;
    writer_.post([this, arrived] { finish(*arrived); });
}

void LoaderDownloadChain::finish(Arrived& arrived) {
    std::lock_guard<std::mutex> working(working_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (detached_) return;
    }
    const bool stored = arrived.digestMatches && arrived.written && arrived.copy.commit();
    if (!stored) arrived.copy.abandon();

    const File& file = files_[arrived.index];
    bool syncNow = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (detached_) return;
        --storing_;
        bytesWaiting_ -= arrived.body.size();
        if (stored) {
            const Stored entry{file.step, static_cast<int>(arrived.body.size())};
            stored_.push_back(entry);
            unsynced_.push_back(entry);
            unsyncedPaths_.push_back(writablePath_ + file.localName);
            unsyncedBytes_ += arrived.body.size();
        } else {
            failures_.push_back({file, arrived.statusCode, std::move(arrived.body), {}});
        }
        fetchMoreLocked();
        // Synced once the writer has caught up, so each sync covers whatever was stored
        // meanwhile; a writer that stays behind syncs when many files wait.
        syncNow = !unsynced_.empty() && (storing_ == 0 || unsynced_.size() >= kMostUnsyncedFiles ||
                                         unsyncedBytes_ >= kMostUnsyncedBytes);
    }
    if (syncNow) syncStored();
}

void LoaderDownloadChain::syncStored() {
    // Only the writer adds to unsynced_, so the batch cannot grow while the sync runs.
    // Only these files, not the whole file system, which may hold much else to write.
    const bool synced = atomic_file::makeDurable(unsyncedPaths_);
    unsyncedPaths_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    if (detached_) return;
    if (synced) durable_.insert(durable_.end(), unsynced_.begin(), unsynced_.end());
    unsynced_.clear();
    unsyncedBytes_ = 0;
}

bool LoaderDownloadChain::makeDirectoriesFor(const std::string& localName) {
    for (std::string::size_type slash = localName.find('/'); slash != std::string::npos;
         slash = localName.find('/', slash + 1)) {
        std::string directory = writablePath_ + localName.substr(0, slash);
        if (madeDirectories_.count(directory)) continue;
        if (!JsonUtil::createDirectory(directory.c_str())) return false;
        madeDirectories_.insert(std::move(directory));
    }
    return true;
}

int LoaderDownloadChain::inFlightFrom(const char* configured) {
    const int count = TransformType::CharToInt(configured);
    if (count < 1) return 1;
    return count > kMostInFlight ? kMostInFlight : count;
}

std::string LoaderDownloadChain::digestOf(const std::vector<char>& body) {
    MD5 digest;
    digest.update(body.data(), body.size());
    digest.finalize();
    return digest.hexdigest();
}

LoaderDownloadChain::Outbox LoaderDownloadChain::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    Outbox outbox;
    outbox.stored.swap(stored_);
    outbox.durable.swap(durable_);
    if (!failures_.empty() && !failureHandedOut_) {
        outbox.failed = std::make_unique<Failed>(std::move(failures_.front()));
        failureHandedOut_ = true;
    }
    outbox.finished =
        failures_.empty() && running_ == 0 && storing_ == 0 && unsynced_.empty() && next_ == files_.size();
    return outbox;
}

void LoaderDownloadChain::resume() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failureHandedOut_) return;
    failureHandedOut_ = false;
    failures_.pop_front();
    fetchMoreLocked();
}

void LoaderDownloadChain::detach() {
    std::lock_guard<std::mutex> working(working_);
    std::lock_guard<std::mutex> lock(mutex_);
    detached_ = true;
}
