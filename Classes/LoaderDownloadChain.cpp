#include "LoaderDownloadChain.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/network/http_client.h"
#include "util/AtomicFile.h"
#include "util/TransformType.h"
#include "util/base64/MD5.h"
#include "util/json/JsonUtil.h"

LoaderDownloadChain::LoaderDownloadChain(std::vector<File> files, int inFlight, std::string writablePath)
    : files_(std::move(files)),
      inFlight_(static_cast<std::size_t>(inFlight < 1 ? 1 : inFlight)),
      writablePath_(std::move(writablePath)) {}

void LoaderDownloadChain::start() {
    std::lock_guard<std::mutex> lock(mutex_);
    fetchMoreLocked();
}

void LoaderDownloadChain::fetchMoreLocked() {
    if (detached_ || !failures_.empty()) return;
    while (running_ < inFlight_ && next_ < files_.size()) {
        const std::size_t index = next_++;
        ++running_;
        std::weak_ptr<LoaderDownloadChain> weak = weak_from_this();
        engine::HttpClient::getInstance()->fetchOnTransferThread(
            files_[index].address, [weak, index](engine::HttpTransferResult& result) {
                if (const auto chain = weak.lock()) chain->onFetched(index, result);
            });
    }
}

void LoaderDownloadChain::onFetched(std::size_t index, engine::HttpTransferResult& result) {
    std::lock_guard<std::mutex> working(working_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (detached_) return;
    }
    const File& file = files_[index];
    const bool transferred = result.errorText.empty() && result.statusCode >= 200 && result.statusCode <= 299;
    const bool stored = transferred && verifyAndStore(file, result.body);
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

bool LoaderDownloadChain::verifyAndStore(const File& file, const std::vector<char>& body) const {
    if (digestOf(body) != file.version) return false;
    if (body.empty()) return true;  // nothing to write, as for any fetch of an empty file
    for (std::string::size_type slash = file.localName.find('/'); slash != std::string::npos;
         slash = file.localName.find('/', slash + 1)) {
        JsonUtil::createDirectory((writablePath_ + file.localName.substr(0, slash)).c_str());
    }
    // Not forced to disk one by one: the updater syncs the file system once before the
    // journal that names these files is written.
    return atomic_file::replace(writablePath_ + file.localName, body.data(), body.size(), false);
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
