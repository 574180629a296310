/*
 * Turns platform reports into changes of the game info store or events on the bus. Callbacks with
 * arguments move them into a closure that owns them, and onMainThread queues it, so the store is
 * not touched on the reporting thread. Reports without data only raise a flag, which the store's
 * poll later turns into an event.
 */
#include "platform/PlatformCallbacks.h"

#include <utility>

#include "engine/app/director.h"
#include "engine/base/log.h"
#include "platform/GameInfo.h"
#include "util/EventData.h"

namespace {

template <typename Effect>
void onMainThread(Effect effect) {
    engine::Director::getInstance()->getScheduler()->performInMainThread(std::move(effect));
}

// The closure keeps only the pointer, so key must outlive the queue: pass string literals. Two
// raises before the next poll give one event.
void raiseFlag(const char* key) {
    onMainThread([key] { GameInfo::getInstance()->setBoolValueDic(key, true); });
}

}  // namespace

void PlatformCallbacks::cgetDeviceID(std::string id) {
    onMainThread([id = std::move(id)] {
        GameInfo::getInstance()->setStringValueDic("deviceid", id);
        engine::log("deviceid:%s", id.c_str());
    });
}

void PlatformCallbacks::cdispatchEvent(std::string name) {
    onMainThread([name = std::move(name)] { EventData::dispatchevent(name.c_str()); });
}

void PlatformCallbacks::csdkInitOk() { raiseFlag("isInitBySdk"); }

void PlatformCallbacks::csdkLogin(std::string userId, std::string tokenId, std::string expand, std::string gameId,
                                  std::string channelName) {
    // One closure holds all six writes, so no other queued effect can run between them and see a
    // half-filled login.
    onMainThread([userId = std::move(userId), tokenId = std::move(tokenId), expand = std::move(expand),
                  gameId = std::move(gameId), channelName = std::move(channelName)] {
        GameInfo* store = GameInfo::getInstance();
        // All five are in place before the flag goes up.
        store->setStringValueDic("userID", userId);
        store->setStringValueDic("game_tokenID", tokenId);
        store->setStringValueDic("game_expand", expand);
        store->setStringValueDic("game_gameid", gameId);
        store->setStringValueDic("game_chanelName", channelName);
        store->setBoolValueDic("isLoginBySdk", true);
    });
}

void PlatformCallbacks::csdkLoginFail() { raiseFlag("isLoginFailBySdk"); }

void PlatformCallbacks::csdkPayup() { raiseFlag("isPayOkBySdk"); }

void PlatformCallbacks::csdkIsSupport(std::string key, int value) {
    // Replacing keeps repeated reports stable: 1 reported twice stays 1 instead of adding up to 2.
    onMainThread([key = std::move(key), value] { GameInfo::getInstance()->setIntValueDic(key, value, true); });
}

void PlatformCallbacks::csdkGetCurrChannelName(std::string name) {
    // Shares its key with csdkLogin's fifth text, so the effect that runs later wins.
    onMainThread([name = std::move(name)] { GameInfo::getInstance()->setStringValueDic("game_chanelName", name); });
}
