/*
 * Builds autoreleased responses that take over the body and error text by move and hold their
 * request through a RefPtr.
 */
#include "engine/network/http_response.h"

#include <memory>
#include <utility>

namespace engine {

HttpResponse* HttpResponse::create(HttpRequest* request, long statusCode, std::vector<char> body,
                                   std::string errorText) {
    std::unique_ptr<HttpResponse> response(
        new HttpResponse(request, statusCode, std::move(body), std::move(errorText)));
    response->autorelease();
    // The autorelease pool now accounts for the object, so the unique_ptr must let go without
    // deleting it.
    return response.release();
}

HttpResponse::HttpResponse(HttpRequest* request, long statusCode, std::vector<char> body, std::string errorText)
    : request_(request), statusCode_(statusCode), body_(std::move(body)), errorText_(std::move(errorText)) {}

}  // namespace engine
