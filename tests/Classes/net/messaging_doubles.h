// Test doubles shared by the messaging, game info and platform-bridge tests: a recorder
// of bus events, synthetic HTTP responses, a recorder of platform calls on the desktop
// JNI table, and the reverse of a request's scrambling.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/notification_center.h"
#include "engine/base/ref.h"
#include "engine/network/http_request.h"
#include "engine/network/http_response.h"
#include "engine/platform/jni_desktop.h"
#include "util/json/JsonObject.h"
#include "util/json/JsonUtil.h"

namespace messaging_test {

// Records every post of the given names, with the text of a JsonObject payload.
class EventRecorder : public engine::Ref {
public:
    struct Event {
        std::string name;
        std::string text;      // the JsonObject payload's text, if any
        bool hasPayload = false;
    };

    explicit EventRecorder(const std::vector<std::string>& names, std::function<void(const Event&)> onEvent = {}) {
        for (const std::string& name : names) {
            engine::NotificationCenter::getInstance()->addObserver(
                this,
                [this, name, onEvent](engine::Ref* object) {
                    Event event{name, "", object != nullptr};
                    if (auto* holder = dynamic_cast<JsonObject*>(object)) event.text = holder->getInfo();
                    events.push_back(event);
                    if (onEvent) onEvent(event);
                },
                name);
        }
    }
    ~EventRecorder() override { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const Event& event : events) result.push_back(event.name);
        return result;
    }

    std::vector<Event> events;
};

// A response as the HTTP client would hand it over, for a request with the given tag
// (autoreleased, so it lives until the test's end).
inline engine::HttpResponse* makeResponse(const std::string& tag, long status, const std::string& body,
                                          const std::string& errorText = "") {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setTag(tag);
    return engine::HttpResponse::create(request, status, std::vector<char>(body.begin(), body.end()), errorText);
}

// The signed query a scrambled payload carries: four characters off each end, the rest
// reversed and unpacked.
inline std::string unscramble(const std::string& payload) {
    if (payload.size() < 8) return {};
    std::string packed = payload.substr(4, payload.size() - 8);
    std::reverse(packed.begin(), packed.end());
    return JsonUtil::unencryptWithZipAndBase32(packed);
}

// The key of a platform method on the desktop table.
struct PlatformMethod {
    std::string classPath;
    std::string name;
    std::string signature;
};

inline const std::vector<PlatformMethod>& platformMethods() {
    static const std::vector<PlatformMethod> methods = {
        {"com/tesselark/vellum/AndroidUtils", "openURL", "(Ljava/lang/String;)V"},
        {"com/tesselark/vellum/AndroidUtils", "getDeviceID", "()V"},
        {"com/tesselark/vellum/AndroidUtils", "restartApp", "()V"},
        {"com/tesselark/vellum/AndroidUtils", "alertDialogOne",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"com/tesselark/vellum/SDKUtils", "sdkLogin", "()V"},
        {"com/tesselark/vellum/SDKUtils", "sdkLogout", "()V"},
        {"com/tesselark/vellum/SDKUtils", "sdkPayup",
         "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;I)V"},
        {"com/tesselark/vellum/SDKUtils", "showAccountCenter", "()V"},
        {"com/tesselark/vellum/SDKUtils", "submitExtraData",
         "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;ILjava/lang/String;)V"},
    };
    return methods;
}

// Plays both platform classes on the desktop JNI table and records every call; a test may
// add an answer to a method (the dialog's button, say). Clears the table when it goes.
class PlatformCallRecorder {
public:
    struct Call {
        std::string classPath;
        std::string name;
        engine::jni::Arguments arguments;
    };
    using Answer = std::function<void(const engine::jni::Arguments&)>;

    PlatformCallRecorder() {
        engine::jni::clearDesktopHandlers();
        for (const PlatformMethod& method : platformMethods()) {
            engine::jni::setDesktopHandler(method.classPath, method.name, method.signature,
                                           [this, method](const engine::jni::Arguments& arguments) {
                                               calls.push_back({method.classPath, method.name, arguments});
                                               const auto answer = answers.find(method.name);
                                               if (answer != answers.end()) answer->second(arguments);
                                           });
        }
    }
    ~PlatformCallRecorder() { engine::jni::clearDesktopHandlers(); }

    int count(const std::string& name) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
    }

    std::vector<Call> calls;
    std::map<std::string, Answer> answers;  // by method name
};

}  // namespace messaging_test
