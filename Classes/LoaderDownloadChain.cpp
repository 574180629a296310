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

// What a fetch in flight has made of its body so far: the digest, and the copy being
// written beside the file's place. Transfer thread only.
struct LoaderDownloadChain::Receiving {
    Receiving(std::string writablePath, std::string localName)
        : writablePath(std::move(writablePath)), localName(std::move(localName)), copy(this->writablePath + this->localName) {}

    void piece(const char* data, std::size_t size) {
        digest.update(data, size);
        if (!writing) return;
        makeDirectories();
        writing = copy.append(data, size);
    }

    // The directories on the way, made once: at the first piece, or at the end for an
    // empty body, which has none.
    void makeDirectories() {
        if (started) return;
        started = true;
        for (std::string::size_type slash = localName.find('/'); slash != std::string::npos;
             slash = localName.find('/', slash + 1)) {
            JsonUtil::createDirectory((writablePath + localName.substr(0, slash)).c_str());
        }
    }

    // Copies: a transfer may outlive the chain that started it.
    const std::string writablePath;
    const std::string localName;
    MD5 digest;
    atomic_file::Replacement copy;  // abandoned unless the body passes its digest
    bool started = false;
    bool writing = true;  // false once a write failed
};

void LoaderDownloadChain::fetchMoreLocked() {
    if (detached_ || !failures_.empty()) return;
    while (running_ < inFlight_ && next_ < files_.size()) {
        const std::size_t index = next_++;
        ++running_;
        engine::log("now download :%d/%d", files_[index].step, listLength_);
        std::weak_ptr<LoaderDownloadChain> weak = weak_from_this();
        // Hashed and written as the pieces arrive, so checking and storing overlap the
        // transfer; the file takes its place only once the whole body has its digest.
        auto receiving = std::make_shared<Receiving>(writablePath_, files_[index].localName);
        engine::HttpClient::getInstance()->fetchOnTransferThread(
            files_[index].address,
            [weak, index, receiving](engine::HttpTransferResult& result) {
                if (const auto chain = weak.lock()) chain->onFetched(index, result, *receiving);
            },
            [receiving](const char* data, std::size_t size) { receiving->piece(data, size); });
    }
}

void LoaderDownloadChain::onFetched(std::size_t index, engine::HttpTransferResult& result, Receiving& receiving) {
    std::lock_guard<std::mutex> working(working_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (detached_) return;
    }
    const File& file = files_[index];
    const bool transferred = result.errorText.empty() && result.statusCode >= 200 && result.statusCode <= 299;
    bool stored = false;
    if (transferred) {
        receiving.digest.finalize();
        // An empty file is stored too: it replaces whatever the name held before. Not
        // forced to disk one by one: the updater syncs the file system once before the
        // journal that names these files is written.
        if (receiving.digest.hexdigest() == file.version) {
            receiving.makeDirectories();
            stored = receiving.writing && receiving.copy.commit(false);
        }
    }
    if (!stored) receiving.copy.abandon();
    if (!transferred) {
        engine::logAt(engine::LogLevel::Warning, "network", "HTTP: GET %s %s%s", file.address.c_str(),
                      result.errorText.empty() ? "answered HTTP " : "failed: ",
                      result.errorText.empty() ? std::to_string(result.statusCode).c_str() : result.errorText.c_str());
    }

    std::lock_guard<std::mutex> lock(mutex_);
    if (detached_) return;
    --running_;
    if (stored) {
        stored_.push_back({file.step, static_cast<int>(result.body.size())});
    } else {
        failures_.push_back({file, result.statusCode, std::move(result.body), result.errorText});
    }
    fetchMoreLocked();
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
    if (!failures_.empty() && !failureHandedOut_) {
        outbox.failed = std::make_unique<Failed>(std::move(failures_.front()));
        failureHandedOut_ = true;
    }
    outbox.finished = failures_.empty() && running_ == 0 && next_ == files_.size();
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
