/*
 * Delivers named events to native observers first and to the scripts second, at once or after a
 * delay. A deferred event is split over three maps under one number, and its timer carries only
 * that number back to dispatcheventByID, which takes the record out and uses the immediate path.
 */
#include "util/EventData.h"

#include "engine/app/director.h"
#include "engine/base/notification_center.h"
#include "engine/base/ref.h"
#include "lua/LuaManage.h"
#include "util/json/JsonObject.h"

int eventid = 0;
std::map<int, std::string> envenNameMap;
std::map<int, engine::Ref*> envenObjMap;
std::map<int, bool> envenAutoMap;

namespace {

// The scheduler identity of the deferred-dispatch timers; their keys carry the record number.
int deferredTimersTarget;

std::string timerKey(int id) { return "EventData.deferred." + std::to_string(id); }

// A null object or one that is not a JsonObject reaches the scripts as the bare name. The JSON
// text stays in a local so that its pointer is valid during the call.
void respondInScripts(const char* name, engine::Ref* object) {
    LuaManage* host = LuaManage::sharedHD(false);
    if (!host) return;
    if (auto* json = dynamic_cast<JsonObject*>(object)) {
        const std::string text = json->getInfo();
        host->cppCallLuaFun("respondEvent", "%s%j", name, text.c_str());
    } else {
        host->cppCallLuaFun("respondEvent", "%s", name);
    }
}

}  // namespace

void EventData::addEventListener(engine::Ref* target, EventHandler handler, const char* name,
                                 engine::Ref* sender) {
    engine::NotificationCenter::getInstance()->addObserver(
        target, [target, handler](engine::Ref* object) { (target->*handler)(object); }, name, sender);
}

void EventData::removeEventListener(engine::Ref* target, const char* name) {
    engine::NotificationCenter::getInstance()->removeObserver(target, name);
}

void EventData::dispatchevent(const char* name) {
    engine::NotificationCenter::getInstance()->postNotification(name);
    respondInScripts(name, nullptr);
}

// The release comes after both deliveries, so the reference being given up still covers the native
// listeners and the scripts.
void EventData::dispatchevent(const char* name, engine::Ref* object, bool release) {
    if (!object) {
        dispatchevent(name);
        return;
    }
    engine::NotificationCenter::getInstance()->postNotification(name, object);
    respondInScripts(name, object);
    if (release) object->autorelease();
}

// The name is copied but the payload is kept as a bare pointer without a retain. With release
// false, the caller must keep the object alive until the event fires.
void EventData::dispatcheventDelay(float delay, const char* name, engine::Ref* object, bool release) {
    // Incremented before use, so the first record is 1 and its timer key "EventData.deferred.1".
    const int id = ++eventid;
    envenNameMap[id] = name;
    envenObjMap[id] = object;
    envenAutoMap[id] = release;
    engine::Director::getInstance()->getScheduler()->scheduleOnce(
        &deferredTimersTarget, timerKey(id), [id](float) { dispatcheventByID(id); }, delay);
}

// Firing a record early leaves its timer running; that timer later finds no name and returns.
void EventData::dispatcheventByID(int id) {
    // The record is taken out before it fires, so a dispatch nested in this one that asks
    // for the same number finds it empty.
    const auto name = envenNameMap.find(id);
    if (name == envenNameMap.end()) return;
    // Moved out before the erase, which invalidates the iterator.
    const std::string eventName = std::move(name->second);
    envenNameMap.erase(name);
    engine::Ref* object = envenObjMap[id];
    const bool release = envenAutoMap[id];
    envenObjMap.erase(id);
    envenAutoMap.erase(id);
    if (!eventName.empty()) {
        dispatchevent(eventName.c_str(), object, release);
    } else if (object && release) {
        object->autorelease();  // nothing fires, but the bus still gives up the reference it took
    }
}
