// The updater's door to the network: its two kinds of fetch, the first manifest and one
// resource file, and the relay through which their answers come back.
//
// HttpParsing's requests retain their handler's target until they end. The relay is that
// target instead of the updater, so a transfer in flight never keeps the updater alive:
// the updater detaches its relay when it dies, and an answer that arrives later is
// dropped.
//
// A repeat of a failed fetch waits on the scheduler (never on the main thread itself);
// the relay holds at most one such repeat, and detaching drops it.
//
// Where fetches go can be replaced, so that tests see each fetch and answer it by hand;
// by default they go to HttpParsing. Main thread only.
#pragma once

#include <functional>
#include <string>
#include "engine/base/ref.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class LoaderManager;

enum class LoaderFetchKind {
    Manifest,  // answered by LoaderManager::onGetFirstFinished; no progress reports
    File,      // answered by LoaderManager::onGetResFinished; the loading screen follows it
};

// Starts one fetch whose answer goes to relay's handler for kind.
using LoaderFetchStarter = std::function<void(LoaderFetchKind kind, const std::string& tag,
                                              const std::string& address)>;

// An empty starter restores HttpParsing.
void setLoaderFetchStarter(LoaderFetchStarter starter);
// Whether a starter replaces HttpParsing: every fetch, files included, then goes through
// it, one at a time on the main thread.
bool loaderFetchesAreReplaced();

// The tag and address a response answers; empty for no response.
struct LoaderFetched {
    std::string tag;
    std::string address;
};
LoaderFetched fetchedBy(const engine::HttpResponse* response);

class LoaderFetchRelay : public engine::Ref {
public:
    // Not autoreleased: the caller owns the one reference.
    explicit LoaderFetchRelay(LoaderManager* loader) : loader_(loader) {}
    ~LoaderFetchRelay() override;

    // From here on answers are dropped and a waiting repeat is not started.
    void detach();

    void fetch(LoaderFetchKind kind, const std::string& tag, const std::string& address);
    // The same fetch, started seconds from now by the scheduler; replaces a repeat that
    // still waits.
    void fetchAfter(double seconds, LoaderFetchKind kind, const std::string& tag, const std::string& address);

    void onManifestFinished(engine::HttpClient* client, engine::HttpResponse* response);
    void onFileFinished(engine::HttpClient* client, engine::HttpResponse* response);

private:
    // A fetch from no address fails without a transfer being started for it: the failure
    // comes back at the start of the next frame, as the HTTP client's answers do. (The
    // client would start its transfer thread only to fail it, and a process that ends
    // while that thread sets up libcurl can crash.)
    void answerUnfetchable(LoaderFetchKind kind, const std::string& tag);

    LoaderManager* loader_;  // borrowed; null once detached
};
