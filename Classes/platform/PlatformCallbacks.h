// What the platform side reports back to the core, as native texts: the effects behind the
// exported JNI callbacks (JniCallbacks.cpp), which the desktop stand-in reaches directly.
//
// The platform may report on any thread, and the game info store, the event bus and the
// Lua state are main-thread only, so every callback takes copies of its arguments and
// queues its effect on the scheduler's main-thread queue; it runs at the start of the next
// frame. Any thread may call these.
#pragma once

#include <string>

class PlatformCallbacks {
public:
    // Text "deviceid" := id, logged as "deviceid:<id>".
    static void cgetDeviceID(std::string id);
    // Dispatches name on the event bus, without payload.
    static void cdispatchEvent(std::string name);
    // Flag "isInitBySdk".
    static void csdkInitOk();
    // Texts "userID", "game_tokenID", "game_expand", "game_gameid", "game_chanelName" in
    // this order, then flag "isLoginBySdk".
    static void csdkLogin(std::string userId, std::string tokenId, std::string expand, std::string gameId,
                          std::string channelName);
    // Flag "isLoginFailBySdk".
    static void csdkLoginFail();
    // Flag "isPayOkBySdk".
    static void csdkPayup();
    // Int key := value, replacing.
    static void csdkIsSupport(std::string key, int value);
    // Text "game_chanelName" := name.
    static void csdkGetCurrChannelName(std::string name);
};
