// HttpParsing's plain fetches: files stored under the writable directory, texts reported
// to the scripts. No session, signing or queue: each goes to the HTTP client at once.
#include "engine/base/log.h"
#include "engine/network/http_client.h"
#include "engine/network/http_response.h"
#include "net/HttpParsing.h"
#include "UI_Loading.h"
#include "util/EventData.h"
#include "util/json/JsonObject.h"
#include "util/json/JsonUtil.h"

namespace {

std::string tagOf(const engine::HttpResponse* response) {
    if (!response || !response->getRequest()) return {};
    return response->getRequest()->getTag();
}

// Whether a script's tag names a file inside the writable directory. Empty segments (a
// leading "/" addresses the directory itself, as the file store allows) and "." segments
// stay inside; a ".." segment, a backslash (a separator elsewhere) or a NUL might not,
// and the last segment must name a file.
bool namesAFileInside(const std::string& tag) {
    if (tag.find('\\') != std::string::npos || tag.find('\0') != std::string::npos) return false;
    std::string::size_type begin = 0;
    for (;;) {
        const std::string::size_type slash = tag.find('/', begin);
        const std::string segment = tag.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
        if (segment == "..") return false;
        if (slash == std::string::npos) return !segment.empty() && segment != ".";
        begin = slash + 1;
    }
}

// Stores a fetched body under its tag; false when the tag was refused.
bool storeFetched(const engine::HttpResponse* response) {
    if (!response) return true;  // nothing came back, so there is nothing to store
    // The success flag is not consulted: a failed transfer has no body and writes nothing.
    const std::string body = response->getBodyText();
    const std::string tag = tagOf(response);
    if (!namesAFileInside(tag)) {
        engine::log("HttpParsing: refused to store a fetch under the unsafe name \"%s\"", tag.c_str());
        return false;
    }
    if (!body.empty()) JsonUtil::saveFile(tag.c_str(), body);
    return true;
}

// The result record of a fetch for the scripts.
Json::Value resultRecord(const engine::HttpResponse* response, bool lost) {
    Json::Value record(Json::objectValue);
    if (lost) record["isLost"] = 1;
    else record["info"] = response->getBodyText();
    record["tag"] = tagOf(response);
    return record;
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
    storeFetched(response);
}

void HttpParsing::onGetFinishedWithBack(engine::HttpClient* /*client*/, engine::HttpResponse* response) {
    if (storeFetched(response)) dispatchWithHolder("loadResComplete", tagOf(response));
    else dispatchWithHolder("loadResCompleteToLua", resultRecord(response, true));
}

void HttpParsing::onGetLuaResFinished(engine::HttpClient* /*client*/, engine::HttpResponse* response) {
    dispatchWithHolder("loadResCompleteToLua", resultRecord(response, !response || !response->isSucceeded()));
}
