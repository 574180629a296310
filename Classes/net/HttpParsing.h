// The core's single door to the game server and to plain HTTP fetches.
//
// Game-server requests: send() signs the caller's query with the session and an MD5
// digest (over the query and the build's digest suffix), packs it as zip+base32 text,
// scrambles it and queues it. The four request lists below are parallel (index 0 is the
// head, in flight or about to be sent); requests go out strictly one at a time and only a
// successful reply removes the head and sends the next. The first failure in a row is
// resent silently; later ones open a one-button retry dialog whose button raises
// "tryLinkAgain", and the queue stands still until then. Replies are unpacked and handed
// to the scripts' "messageCenter"; before the script host exists they are read natively
// and a version list goes to the updater's receiver. While the updater waits for that list,
// a reply that is empty, does not unpack or is not a message array counts as a failed
// attempt, so the update cannot hang on it.
//
// Plain fetches (loadRes, loadResForLua) skip all of that and go to the HTTP client at
// once; their tag names the stored file or comes back in the result record.
//
// Threads: everything runs on the main thread except rocessCallFunc, the HTTP client's
// progress receiver, which runs on the transfer thread and only appends to the task list
// under one process-wide lock; the list is drained every frame on the main thread.
//
// The request log never carries the session, the digest suffix or the script secrets:
// the readable URL it prints has the session id's value masked.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <json/value.h>

#include "engine/base/ref.h"
#include "engine/network/http_request.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

// Readable URL (server URL and signed query, session masked) per request key, one entry
// per queued request; used only for the request log.
extern std::map<std::string, std::string> urlMap;
// Consecutive failed attempts; only the player's confirmation of the retry resets it.
extern int reQuestLostCount;

class HttpParsing : public engine::Ref {
public:
    // Receives the "data" member of a version list that arrived before the script host.
    using VersionListReceiver = std::function<void(const Json::Value& data)>;

    // The event the retry dialog's button raises.
    static constexpr char kRetryEvent[] = "tryLinkAgain";

    // Created on first call: schedules the per-frame task run and becomes the HTTP
    // client's progress receiver.
    static HttpParsing* getInstance();
    // Unregisters the progress receiver, shuts the HTTP client down and drops every
    // queued request and task; the next getInstance starts afresh. The game never does
    // this; hosts and tests that start over do.
    static void destroyInstance();

    // Used verbatim as a prefix: for GET the request key is appended directly, so it ends
    // with the query separator ("index.php?").
    void setServerUrl(std::string url) { serverUrl_ = std::move(url); }
    std::string getServerUrl() const { return serverUrl_; }
    void setSession(std::string session) { session_ = std::move(session); }
    std::string getSession() const { return session_; }

    // The updater registers where native version lists go; an empty receiver removes it.
    static void setVersionListReceiver(VersionListReceiver receiver);
    // The updater says whether it has sent its version check and waits for the list.
    static void setAwaitingVersionList(bool awaiting);

    // Composition and queueing of one game-server request (see the file comment). A null
    // query counts as empty.
    void send(const char* query, bool showIndicator, bool asPost);
    // MD5 of text followed by the digest suffix, 32 lower-case hex digits.
    static std::string getMD5URL(std::string text);
    // n characters of "0-9A-Za-z" drawn from lrand48.
    static std::string get_rand_str(int n);
    // The bytes of text in reverse order.
    static std::string UnPrint(const char* text);
    // Four drawn characters, text reversed, four more.
    static std::string getflipURL(std::string text);

    // The queue.
    void sendByStep();
    void onGetFinished(engine::HttpClient* client, engine::HttpResponse* response);
    void tryLinkAgain(engine::Ref* sender);
    // Transfer thread: queues the byte count received for the loading screen.
    void rocessCallFunc(void* opaque, double, double received, double, double);
    // Main thread, every frame: runs the tasks queued so far, in order.
    void dispatchCallbacks(float dt);

    // Fetches. The updater's: the response goes to handler on target; resetProgress first
    // tells the loading screen, in the next task run, that a new file begins.
    template <typename Target>
    void loadRes(const char* tag, const char* address, Target* target,
                 void (Target::*handler)(engine::HttpClient*, engine::HttpResponse*), bool resetProgress) {
        if (resetProgress) queueNewFileReport();
        engine::HttpRequest* request = makeFetch(tag, address);
        request->setResponseCallback(target, handler);
        startFetch(request);
    }
    // The scripts': stores the body under the writable directory + tag; withBack also
    // raises "loadResComplete" with the tag. A tag that could leave the writable directory
    // stores nothing, and withBack then reports the fetch as lost ("loadResCompleteToLua"
    // with the lost flag) instead.
    void loadRes(const char* tag, const char* address, bool withBack = false);
    // The scripts' text fetch: raises "loadResCompleteToLua" with the result record.
    void loadResForLua(const char* tag, const char* address);
    void onGetResFinished(engine::HttpClient* client, engine::HttpResponse* response);
    void onGetFinishedWithBack(engine::HttpClient* client, engine::HttpResponse* response);
    void onGetLuaResFinished(engine::HttpClient* client, engine::HttpResponse* response);

    // What is queued, head first; for tools and tests.
    const std::vector<std::string>& getTargetList() const { return targets_; }
    const std::vector<std::string>& getKeyList() const { return keys_; }

private:
    HttpParsing();
    ~HttpParsing() override;

    // Stops the task run and the retry listener and drops every queued request and task.
    void detach();
    // The process-wide lock of the task lists.
    static std::mutex& taskLock();
    // Any thread: appends a task for the next task run, under the task lock.
    void queueTask(std::function<void()> task);
    void queueNewFileReport();
    engine::HttpRequest* makeFetch(const char* tag, const char* address);
    void startFetch(engine::HttpRequest* request);
    // The head's attempt failed: resent once, then the retry dialog.
    void onAttemptFailed();
    // The reply of the head, read before the script host exists; false when it is not a
    // message array.
    bool routeReplyNatively(const std::string& replyText);
    void removeHead();

    std::vector<std::string> targets_;   // URL each queued request is sent to
    std::vector<std::string> keys_;      // request key of each queued request
    std::vector<bool> indicators_;       // whether the scripts show a loading indicator
    std::vector<bool> posts_;            // POST (true) or GET
    std::vector<std::function<void()>> tasks_;  // main-thread tasks; guarded by the task lock
    std::vector<std::function<void()>> runningTasks_;  // the batch being run; main thread only
    std::string serverUrl_;
    std::string session_;
};
