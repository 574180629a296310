// The outcome of one HttpRequest, handed to its response handler on the main thread.
//
// Succeeded means the transfer completed and the HTTP status is in 200..299. A failed
// transfer (no connection, a time-out, a cut transfer) has status 0 and an error text;
// a completed transfer with another status is not successful but keeps its status and
// body. The response retains its request.
#pragma once

#include <string>
#include <vector>
#include "engine/base/ref.h"
#include "engine/network/http_request.h"

namespace engine {

class HttpResponse : public Ref {
public:
    // Autoreleased. An empty errorText means the transfer completed with statusCode.
    static HttpResponse* create(HttpRequest* request, long statusCode, std::vector<char> body,
                                std::string errorText);

    HttpRequest* getRequest() const { return request_.get(); }
    bool isSucceeded() const { return errorText_.empty() && statusCode_ >= 200 && statusCode_ <= 299; }
    // The HTTP status of a completed transfer; 0 when the transfer failed.
    long getStatusCode() const { return statusCode_; }
    const std::vector<char>& getBody() const { return body_; }
    std::string getBodyText() const { return std::string(body_.begin(), body_.end()); }
    // Why the transfer failed; empty when it completed (whatever the status).
    const std::string& getErrorText() const { return errorText_; }

private:
    HttpResponse(HttpRequest* request, long statusCode, std::vector<char> body, std::string errorText);

    RefPtr<HttpRequest> request_;
    long statusCode_;
    std::vector<char> body_;
    std::string errorText_;
};

}  // namespace engine
