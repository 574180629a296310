/*
 * Each fetch goes one of three ways: to a replacement starter if one is set, to a failure answer
 * made here when the address is empty, or to HttpParsing. Answers of the last two return through
 * the relay's two handlers, which pass them on only while loader_ is set. A delayed repeat enters
 * through the same fetch, so its way is chosen when the timer fires, not when it is scheduled.
 */
#include "LoaderFetch.h"

#include "LoaderManager.h"
#include "engine/app/director.h"
#include "engine/network/http_response.h"
#include "net/HttpParsing.h"

namespace {

// Both kinds of fetch share this key, so a waiting manifest repeat and a waiting file repeat
// replace each other.
const char* const kRepeatKey = "LoaderFetchRelay.repeat";

LoaderFetchStarter& replacedStarter() {
    static LoaderFetchStarter starter;
    return starter;
}

}  // namespace

void setLoaderFetchStarter(LoaderFetchStarter starter) { replacedStarter() = std::move(starter); }

bool loaderFetchesAreReplaced() { return static_cast<bool>(replacedStarter()); }

// A response without a request also gives two empty strings, so callers can read the result
// without a null check.
LoaderFetched fetchedBy(const engine::HttpResponse* response) {
    if (!response || !response->getRequest()) return {};
    return {response->getRequest()->getTag(), response->getRequest()->getUrl()};
}

LoaderFetchRelay::~LoaderFetchRelay() { engine::Director::getInstance()->getScheduler()->unschedule(this, kRepeatKey); }

void LoaderFetchRelay::detach() {
    loader_ = nullptr;
    // Requests in flight may keep the relay alive long after this, so the destructor alone would
    // drop the repeat too late.
    engine::Director::getInstance()->getScheduler()->unschedule(this, kRepeatKey);
}

void LoaderFetchRelay::fetchAfter(double seconds, LoaderFetchKind kind, const std::string& tag,
                                  const std::string& address) {
    // The relay unschedules the repeat before it goes, so the timer may hold it unretained.
    engine::Director::getInstance()->getScheduler()->scheduleOnce(
        this, kRepeatKey, [this, kind, tag, address](float) { fetch(kind, tag, address); },
        static_cast<float>(seconds));
}

void LoaderFetchRelay::fetch(LoaderFetchKind kind, const std::string& tag, const std::string& address) {
    // Asked before the address is checked, so a replacement sees fetches with an empty address
    // too.
    if (const LoaderFetchStarter& starter = replacedStarter()) {
        starter(kind, tag, address);
        return;
    }
    if (address.empty()) {
        answerUnfetchable(kind, tag);
        return;
    }
    HttpParsing* parsing = HttpParsing::getInstance();
    if (kind == LoaderFetchKind::Manifest)
        parsing->loadRes(tag.c_str(), address.c_str(), this, &LoaderFetchRelay::onManifestFinished, false);
    else
        parsing->loadRes(tag.c_str(), address.c_str(), this, &LoaderFetchRelay::onFileFinished, true);
}

void LoaderFetchRelay::answerUnfetchable(LoaderFetchKind kind, const std::string& tag) {
    // The queued task holds its own reference: the updater may release the relay before the task
    // runs, and the handlers then find loader_ null and drop the answer.
    engine::RefPtr<LoaderFetchRelay> self(this);
    engine::Director::getInstance()->getScheduler()->performInMainThread([self, kind, tag] {
        engine::HttpRequest* request = engine::HttpRequest::create();
        request->setTag(tag);
        engine::HttpResponse* response = engine::HttpResponse::create(request, 0, {}, "no address to fetch");
        if (kind == LoaderFetchKind::Manifest) self->onManifestFinished(nullptr, response);
        else self->onFileFinished(nullptr, response);
    });
}

void LoaderFetchRelay::onManifestFinished(engine::HttpClient* client, engine::HttpResponse* response) {
    if (loader_) loader_->onGetFirstFinished(client, response);
}

void LoaderFetchRelay::onFileFinished(engine::HttpClient* client, engine::HttpResponse* response) {
    if (loader_) loader_->onGetResFinished(client, response);
}
