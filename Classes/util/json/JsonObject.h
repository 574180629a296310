// A reference-counted carrier of one text (usually JSON) through the event bus to the
// scripts. Its creator owns it under the engine's reference counting.
#pragma once

#include <string>
#include <json/value.h>
#include "engine/base/ref.h"

class JsonObject : public engine::Ref {
public:
    static JsonObject* create();  // autoreleased, with the empty text

    std::string getInfo() const { return info_; }
    void setInfo(std::string info) { info_ = std::move(info); }
    // Stores the value's styled JSON text.
    void setInfo(Json::Value value);

private:
    JsonObject() = default;
    std::string info_;
};
