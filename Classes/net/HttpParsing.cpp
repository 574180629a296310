// HttpParsing's life and the composition of a game-server request up to the queue.
#include "net/HttpParsing.h"

#include <cstdlib>

#include "build_settings.h"
#include "engine/app/director.h"
#include "engine/network/http_client.h"
#include "lua/LuaManage.h"
#include "util/EventData.h"
#include "util/base64/MD5.h"
#include "util/json/JsonUtil.h"

std::map<std::string, std::string> urlMap;
int reQuestLostCount = 0;

namespace {

HttpParsing* instance = nullptr;

const char kRandomAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr long kRandomAlphabetSize = sizeof kRandomAlphabet - 1;  // 62
constexpr std::size_t kReservedTasks = 20;
const char* const kTaskRunKey = "HttpParsing.dispatchCallbacks";
// Stands for the session id's value in the request log.
const char* const kMaskedSession = "***";

}  // namespace

HttpParsing* HttpParsing::getInstance() {
    if (!instance) {
        instance = new HttpParsing();
        engine::HttpClient::getInstance()->setProgressReceiver(instance, &HttpParsing::rocessCallFunc);
    }
    return instance;
}

void HttpParsing::destroyInstance() {
    if (!instance) return;
    HttpParsing* parsing = instance;
    instance = nullptr;
    engine::HttpClient* client = engine::HttpClient::getInstance();
    client->setProgressReceiver(nullptr, engine::HttpClient::ProgressCallback());
    client->shutdown();
    // Requests that wait in the release pool still retain this object as their handler's
    // target, so it may outlive this call by a frame; it is inert from here on.
    parsing->detach();
    parsing->release();
}

HttpParsing::HttpParsing() {
    tasks_.reserve(kReservedTasks);
    runningTasks_.reserve(kReservedTasks);
    engine::Director::getInstance()->getScheduler()->schedule(
        this, kTaskRunKey, [this](float dt) { dispatchCallbacks(dt); }, 0.f);
}

HttpParsing::~HttpParsing() { detach(); }

void HttpParsing::detach() {
    engine::Director::getInstance()->getScheduler()->unschedule(this, kTaskRunKey);
    EventData::removeEventListener(this, kRetryEvent);
    for (const std::string& key : keys_) urlMap.erase(key);
    targets_.clear();
    keys_.clear();
    indicators_.clear();
    posts_.clear();
    std::lock_guard<std::mutex> lock(taskLock());
    tasks_.clear();
}

void HttpParsing::send(const char* query, bool showIndicator, bool asPost) {
    if (showIndicator) {
        if (LuaManage* host = LuaManage::sharedHD(false)) host->cppCallLuaFun("addLoad", "%b", 1);
    }
    std::string readableUrl = serverUrl_;
    std::string requestKey = asPost ? std::string() : serverUrl_;

    std::string toSign = query ? query : "";
    std::string toLog = toSign;
    if (!session_.empty()) {
        toSign += "&session_id=" + session_;
        toLog += std::string("&session_id=") + kMaskedSession;
    }
    const std::string digestPart = "&md5=" + getMD5URL(toSign);
    const std::string signedQuery = toSign + digestPart;
    readableUrl += toLog + digestPart;

    // The packed text ends at its first NUL: the pad positions of the last base32 block
    // are dropped, leaving only a-z and 2-7.
    const std::string packed = JsonUtil::encryptWithZipAndBase32(signedQuery).c_str();
    requestKey += "param=" + getflipURL(packed);

    urlMap[requestKey] = readableUrl;
    targets_.push_back(asPost ? serverUrl_ : requestKey);
    keys_.push_back(requestKey);
    indicators_.push_back(showIndicator);
    posts_.push_back(asPost);
    if (targets_.size() == 1) sendByStep();
}

std::string HttpParsing::getMD5URL(std::string text) { return md5(text + build_settings::kDigestSuffix); }

std::string HttpParsing::get_rand_str(int n) {
    std::string drawn;
    for (int i = 0; i < n; ++i) drawn += kRandomAlphabet[lrand48() % kRandomAlphabetSize];
    return drawn;
}

std::string HttpParsing::UnPrint(const char* text) {
    const std::string forward = text ? text : "";
    return std::string(forward.rbegin(), forward.rend());
}

std::string HttpParsing::getflipURL(std::string text) {
    std::string scrambled = get_rand_str(4);
    scrambled += UnPrint(text.c_str());
    scrambled += get_rand_str(4);
    return scrambled;
}
