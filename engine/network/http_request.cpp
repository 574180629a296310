/*
 * Makes autoreleased requests and stores each one's response handler with its retained target,
 * replacing whatever was set before.
 */
#include "engine/network/http_request.h"

#include <memory>
#include <utility>

namespace engine {

HttpRequest* HttpRequest::create() {
    std::unique_ptr<HttpRequest> request(new HttpRequest());
    request->autorelease();
    return request.release();
}

void HttpRequest::setResponseCallback(Ref* target, ResponseCallback callback) {
    target_.reset(target);
    callback_ = std::move(callback);
}

}  // namespace engine
