// HttpParsing's plain fetches: files stored under the writable directory, texts reported
// to the scripts. No session, signing or queue: each goes to the HTTP client at once.
#include "engine/base/log.h"
#include "engine/network/http_client.h"
#include "engine/network/http_response.h"
#include "net/HttpParsing.h"
#include "util/RelativePath.h"
#include "UI_Loading.h"
#include "util/EventData.h"
#include "util/json/JsonObject.h"
#include "util/json/JsonUtil.h"

namespace {

std::string tagOf(const engine::HttpResponse* response) {
    if (!response || !response->getRequest()) return {};
    return response->getRequest()->getTag();
}

// Info is the holder's text, or a JSON value stored as its styled text. The bus takes
// over the dispatcher's reference (release flag set), so the holder is retained beyond
// the one the release pool already owns.
template <typename Info>
void dispatchWithHolder(const char* event, Info info) {
    JsonObject* holder = JsonObject::create();
    holder->retain();
    holder->setInfo(std::move(info));
    EventData::dispatchevent(event, holder, true);
}

}  // namespace

void HttpParsing::queueNewFileReport() {
    queueTask([] { UI_Loading::setNowDownloadOneStatic(0, true); });
}

engine::HttpRequest* HttpParsing::makeFetch(const char* tag, const char* address) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(address ? address : "");
    request->setMethod(engine::HttpMethod::Get);
    request->setTag(tag ? tag : "");
    return request;
}

void HttpParsing::startFetch(engine::HttpRequest* request) { engine::HttpClient::getInstance()->send(request); }

void HttpParsing::loadRes(const char* tag, const char* address, bool withBack) {
    engine::HttpRequest* request = makeFetch(tag, address);
    if (withBack) request->setResponseCallback(this, &HttpParsing::onGetFinishedWithBack);
    else request->setResponseCallback(this, &HttpParsing::onGetResFinished);
    startFetch(request);
}

void HttpParsing::loadResForLua(const char* tag, const char* address) {
    engine::HttpRequest* request = makeFetch(tag, address);
    request->setResponseCallback(this, &HttpParsing::onGetLuaResFinished);
    startFetch(request);
}

void HttpParsing::onGetResFinished(engine::HttpClient* /*client*/, engine::HttpResponse* response) {
    // The success flag is not consulted: a failed transfer has no body and writes nothing.
    const std::string body = response ? response->getBodyText() : std::string();
    if (body.empty()) return;
    const std::string tag = tagOf(response);
    if (!isSafeRelativePath(tag)) {
        engine::log("HttpParsing: refused to store a fetch under the unsafe name \"%s\"", tag.c_str());
        return;
    }
    JsonUtil::saveFile(tag.c_str(), body);
}

void HttpParsing::onGetFinishedWithBack(engine::HttpClient* client, engine::HttpResponse* response) {
    onGetResFinished(client, response);
    dispatchWithHolder("loadResComplete", tagOf(response));
}

void HttpParsing::onGetLuaResFinished(engine::HttpClient* /*client*/, engine::HttpResponse* response) {
    Json::Value record(Json::objectValue);
    if (!response || !response->isSucceeded()) record["isLost"] = 1;
    else record["info"] = response->getBodyText();
    record["tag"] = tagOf(response);
    dispatchWithHolder("loadResCompleteToLua", record);
}
