// HttpParsing's game-server queue: sending the head, replies and retries, the native
// reading of replies before the script host exists, and the main-thread task list.
#include <climits>
#include <cstring>
#include <mutex>

#include "engine/base/log.h"
#include "engine/network/http_client.h"
#include "engine/network/http_response.h"
#include "lua/LuaManage.h"
#include "net/HttpParsing.h"
#include "platform/PlatformTools.h"
#include "UI_Loading.h"
#include "util/EventData.h"
#include "util/LanManager.h"
#include "util/TransformType.h"
#include "util/json/JsonUtil.h"

namespace {

const char* const kIndicatorTag = "haveLoad";
const char* const kNoIndicatorTag = "noLoad";

HttpParsing::VersionListReceiver& versionListReceiver() {
    static HttpParsing::VersionListReceiver receiver;
    return receiver;
}

bool awaitingVersionList = false;

// Toward zero, kept inside int.
int truncatedByteCount(double bytes) {
    // Written as a negated comparison so that NaN, which is not greater than zero, also gives 0
    // instead of reaching the cast.
    if (!(bytes > 0)) return 0;
    // Casting a double beyond int's range is undefined, so 3e9 becomes INT_MAX here; 1536.9 passes
    // on and gives 1536.
    if (bytes >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(bytes);
}

}  // namespace

// Guards every HttpParsing's task list: the progress receiver (transfer thread) and the
// fetch start (main thread) append under it, the task run moves the tasks out under it.
std::mutex& HttpParsing::taskLock() {
    static std::mutex lock;
    return lock;
}

void HttpParsing::setVersionListReceiver(VersionListReceiver receiver) { versionListReceiver() = std::move(receiver); }

void HttpParsing::setAwaitingVersionList(bool awaiting) { awaitingVersionList = awaiting; }

// Builds a new request from index 0 of the four lists and leaves the lists alone, so calling it
// again resends the same head.
void HttpParsing::sendByStep() {
    if (targets_.empty()) return;
    const bool post = posts_[0];
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(targets_[0]);

    const auto readable = urlMap.find(keys_[0]);
    engine::log("send =================== begin\n");
    engine::log("send is post\n");
    engine::log("%s", readable == urlMap.end() ? "" : readable->second.c_str());
    engine::log("\nsend =================== end");

    // For POST the target is the bare server URL and the key, "param=" and the packed text, is the
    // body; for GET the target already contains the key.
    if (post) {
        request->setMethod(engine::HttpMethod::Post);
        request->setBody(keys_[0].c_str(), std::strlen(keys_[0].c_str()));
    } else {
        request->setMethod(engine::HttpMethod::Get);
    }
    request->setResponseCallback(this, &HttpParsing::onGetFinished);
    // The tag travels with the request and tells onGetFinished whether the scripts have an
    // indicator to take down.
    request->setTag(indicators_[0] ? kIndicatorTag : kNoIndicatorTag);
    engine::HttpClient::getInstance()->send(request);
}

void HttpParsing::onAttemptFailed() {
    ++reQuestLostCount;
    // The first failure takes the count from 0 to 1 and resends at once; at 2 and above the dialog
    // opens, until tryLinkAgain sets it back to 0.
    if (reQuestLostCount == 1) {
        sendByStep();
        return;
    }
    // The head stays queued and nothing moves until the player answers.
    EventData::addEventListener(this, static_cast<EventHandler>(&HttpParsing::tryLinkAgain), kRetryEvent, nullptr);
    const LanManager* texts = LanManager::getInstance();
    PlatformTools::alertDialogOne(kRetryEvent, texts->getDialogTextByName("error_cue"),
                                  texts->getDialogTextByName("error_linkNetAgain"), texts->getDialogTextByName("error_reTry"));
}

void HttpParsing::onGetFinished(engine::HttpClient* /*client*/, engine::HttpResponse* response) {
    if (!response || !response->isSucceeded()) {
        onAttemptFailed();
        return;
    }

    const engine::HttpRequest* request = response->getRequest();
    const std::string tag = request ? request->getTag() : std::string();
    if (tag == kIndicatorTag) {
        if (LuaManage* host = LuaManage::sharedHD(false)) host->cppCallLuaFun("removeMe", "%b", 0);
    }
    const std::string body = response->getBodyText();
    LuaManage* host = LuaManage::sharedHD(false);
    bool usable = !body.empty();
    if (!usable) {
        engine::log("warning! back data is null");
    } else {
        const std::string replyText = JsonUtil::unencryptWithZipAndBase32(body);
        if (host) {
            bool handled = false;
            host->cppCallLuaFun("messageCenter", "%s%:%b", replyText.c_str(), &handled);
        } else {
            usable = routeReplyNatively(replyText);
        }
    }
    // Only a version check awaited before the host exists makes an unusable reply a failure;
    // otherwise, even with an empty body, the head is dropped and the queue moves on.
    if (!usable && !host && awaitingVersionList) {
        engine::log("HttpParsing: the reply to the version check carries no messages; counted as a failed attempt");
        onAttemptFailed();
        return;
    }
    // The head is still listed while the reply is handled, so a send() made there finds at least
    // two entries and only queues. Removing first matters: otherwise sendByStep would send the
    // answered request again.
    removeHead();
    sendByStep();
}

bool HttpParsing::routeReplyNatively(const std::string& replyText) {
    const Json::Value reply = JsonUtil::JsonFromJsonStr(replyText.c_str());
    if (JsonUtil::checkIsInt(reply) || !reply.isArray()) return false;
    for (const Json::Value& message : reply) {
        // Looking up a member by name needs an object, so entries such as a bare number are passed
        // over; an empty array still returns true.
        if (!message.isObject()) continue;
        if (TransformType::JsonToStr(message["type"]) != "version" ||
            TransformType::JsonToStr(message["act"]) != "static") {
            continue;
        }
        const VersionListReceiver& receiver = versionListReceiver();
        if (!receiver) {
            engine::log("HttpParsing: a version list arrived with no loader to take it; skipped");
            continue;
        }
        receiver(message["data"]);
    }
    return true;
}

void HttpParsing::removeHead() {
    if (targets_.empty()) return;
    // The map entry goes first because its key is read from keys_; all four lists then lose index
    // 0 together to stay parallel.
    urlMap.erase(keys_[0]);
    targets_.erase(targets_.begin());
    keys_.erase(keys_.begin());
    indicators_.erase(indicators_.begin());
    posts_.erase(posts_.begin());
}

void HttpParsing::tryLinkAgain(engine::Ref* /*sender*/) {
    reQuestLostCount = 0;
    sendByStep();
    EventData::removeEventListener(this, kRetryEvent);
}

void HttpParsing::rocessCallFunc(void* /*opaque*/, double, double received, double, double) {
    const int bytes = truncatedByteCount(received);
    queueTask([bytes] { UI_Loading::setNowDownloadOneStatic(bytes, false); });
}

void HttpParsing::queueTask(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(taskLock());
    tasks_.push_back(std::move(task));
}

void HttpParsing::dispatchCallbacks(float /*dt*/) {
    {
        // The lock covers just the swap: a task that calls queueTask would otherwise block on the
        // mutex its own thread holds.
        std::lock_guard<std::mutex> lock(taskLock());
        runningTasks_.swap(tasks_);
    }
    // Tasks queued while these run land in tasks_ and wait for the next frame.
    for (const auto& task : runningTasks_) task();
    // Without this the finished tasks would be swapped back into tasks_ next frame and run again.
    runningTasks_.clear();
}
