/*
 * New carriers go to the autorelease pool; JSON values become text through JsonUtil.
 */
#include "util/json/JsonObject.h"

#include "util/json/JsonUtil.h"

JsonObject* JsonObject::create() {
    auto* object = new JsonObject();
    object->autorelease();
    return object;
}

void JsonObject::setInfo(Json::Value value) { info_ = JsonUtil::JsonToJsonStr(std::move(value)); }
