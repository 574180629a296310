// One HTTP request for the engine's HTTP client: address, method, body, tag and the
// handler that receives its response.
//
// A request is filled on the main thread and handed to HttpClient::send, which keeps it
// (retained) until its response has been handled or the client shuts down. The client
// copies what the transfer needs when the request is sent, so changing a request after
// send has no effect on that transfer. The handler's target, when there is one, is
// retained by the request from setResponseCallback until the request dies, so a target
// cannot die while its response is pending. Main thread only, like every Ref.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>
#include "engine/base/ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

enum class HttpMethod { Get, Post };

class HttpRequest : public Ref {
public:
    using ResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

    // Autoreleased; GET with no address, body, tag or handler.
    static HttpRequest* create();

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }

    void setMethod(HttpMethod method) { method_ = method; }
    HttpMethod getMethod() const { return method_; }

    // The bytes sent as the body of a POST (a GET sends none).
    void setBody(const char* data, std::size_t size) { body_.assign(data, data + size); }
    void setBody(const std::string& body) { setBody(body.data(), body.size()); }
    const std::vector<char>& getBody() const { return body_; }

    // Free text that travels with the request and is read back from its response.
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

    // The handler runs on the main thread once the transfer has ended. target (may be
    // null) is retained until this request dies.
    void setResponseCallback(Ref* target, ResponseCallback callback);
    // The handler is a member function of target.
    template <typename Target>
    void setResponseCallback(Target* target, void (Target::*handler)(HttpClient*, HttpResponse*)) {
        static_assert(std::is_base_of_v<Ref, Target>, "a member-function handler needs a Ref target");
        setResponseCallback(target, [target, handler](HttpClient* client, HttpResponse* response) {
            (target->*handler)(client, response);
        });
    }
    Ref* getTarget() const { return target_.get(); }
    const ResponseCallback& getResponseCallback() const { return callback_; }

private:
    HttpRequest() = default;

    std::string url_;
    HttpMethod method_ = HttpMethod::Get;
    std::vector<char> body_;
    std::string tag_;
    RefPtr<Ref> target_;
    ResponseCallback callback_;
};

}  // namespace engine
