/*
 * Holds integer, string and bool values by key, passes account and payment calls to the platform,
 * and reacts to payment and restart events. Raising a bool doubles as a way to send an event: the
 * per-frame poll lowers it and dispatches "gameinfo_" plus its key. Setting "payComplete" to true
 * thus reaches payCompleteBySdk at the next poll, which asks the game server for charge
 * information. Integers are kept encoded, keys included.
 */
#include "platform/GameInfo.h"

#include <cstdint>

#include "engine/app/director.h"
#include "net/HttpParsing.h"
#include "platform/PlatformCalls.h"
#include "platform/PlatformTools.h"
#include "util/EventData.h"
#include "util/base64/EncryptUtil.h"

namespace {

GameInfo* instance = nullptr;

const char* const kPayCompleteEvent = "gameinfo_payComplete";
const char* const kRestartEvent = "gameinfo_restartGame";
const char* const kChargeInfoQuery = "&mod=Role&ctl=Index&act=charge_info";
constexpr float kPayCompleteDelays[] = {30.f, 60.f, 120.f, 180.f, 240.f, 300.f, 400.f, 500.f};

// The key as stored in the int dictionary: private base32 of every byte of its text.
std::string intKey(const std::string& key) { return EncryptUtil::getEncryptStr(key); }

// Adds as unsigned because signed overflow is undefined: INT_MAX plus 1 comes out as INT_MIN.
int addWrapping(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

}  // namespace

GameInfo* GameInfo::getInstance() {
    if (!instance) instance = new GameInfo();
    return instance;
}

void GameInfo::destroyInstance() {
    if (!instance) return;
    GameInfo* store = instance;
    instance = nullptr;
    store->release();
}

GameInfo::GameInfo() {
    EventData::addEventListener(this, static_cast<EventHandler>(&GameInfo::payCompleteBySdk), kPayCompleteEvent,
                                nullptr);
    EventData::addEventListener(this, static_cast<EventHandler>(&GameInfo::restartApp), kRestartEvent, nullptr);
    // The lambda holds a plain this pointer, so the destructor has to unschedule it.
    scheduler()->scheduleUpdate(this, 0, [this](float) { pollFlags(); });
}

GameInfo::~GameInfo() {
    scheduler()->unscheduleUpdate(this);
    EventData::removeEventListener(this, kPayCompleteEvent);
    EventData::removeEventListener(this, kRestartEvent);
}

void GameInfo::setIntValueDic(std::string key, int value, bool replace) {
    // Without replace the value is added to the stored one: 5 held and 3 passed store 8.
    const int stored = replace ? value : addWrapping(getIntValueDic(key), value);
    intDic_[intKey(key)] = EncryptUtil::getEncryptStr(stored);
}

int GameInfo::getIntValueDic(std::string key) { return EncryptUtil::getIntByString(intDic_[intKey(key)]); }

void GameInfo::setStringValueDic(std::string key, std::string value) { stringDic_[key] = std::move(value); }

std::string GameInfo::getStringValueDic(std::string key) { return stringDic_[key]; }

void GameInfo::setBoolValueDic(std::string key, bool value) { boolDic_[key] = value; }

// Reading a key never set inserts it as false, which pollFlags skips.
bool GameInfo::getBoolValueDic(std::string key) { return boolDic_[key]; }

void GameInfo::pollFlags() {
    // Entries added by a handler do not move the iterator: a key later in order is seen in
    // this walk, an earlier one in the next frame's.
    for (auto& [key, raised] : boolDic_) {
        if (!raised) continue;
        // Lowered before the dispatch so that a handler can raise the same key again; lowering it
        // afterwards would lose that.
        raised = false;
        EventData::dispatchevent(("gameinfo_" + key).c_str());
    }
}

void GameInfo::login() { Andlogin(); }

void GameInfo::logout() { Andlogout(); }

void GameInfo::showAccountCenter() { AndshowAccountCenter(); }

void GameInfo::pay(int value1, std::string value2, std::string value3, std::string value4, int value5, int value6,
                   std::string value7, int value8) {
    Andpayup(value1, value2.c_str(), value3.c_str(), value4.c_str(), value5, value6, value7.c_str(), value8);
}

void GameInfo::submitExtraData(int value1, std::string value2, std::string value3, std::string value4, int value5,
                               std::string value6, int value7) {
    // Taken from the string dictionary, so create_time has to be set before this call; otherwise
    // an empty text is passed.
    const std::string createTime = getStringValueDic("create_time");
    AndsubmitExtraData(value1, value2.c_str(), value3.c_str(), value4.c_str(), value5, value6.c_str(), value7,
                       createTime.c_str());
}

void GameInfo::payCompleteBySdk(engine::Ref* /*sender*/) {
    payComplete(nullptr);
    // Eight later events are scheduled in one go, so the delays run from the same moment, not one
    // after another.
    for (float delay : kPayCompleteDelays) EventData::dispatcheventDelay(delay, "sdk_payComplete", nullptr, true);
}

void GameInfo::payComplete(engine::Ref* /*sender*/) { HttpParsing::getInstance()->send(kChargeInfoQuery, false, false); }

void GameInfo::restartApp(engine::Ref* /*sender*/) { PlatformTools::restartApp(); }
