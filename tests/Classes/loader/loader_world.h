// What the updater's unit and integration tests share: the language table the updater
// shows its texts from, its list files, the script host's globals, and the reset of everything an update leaves in the process (the
// script host, the updater and its loading screen, the singletons it reaches, the version
// map and the updater's globals).
#pragma once

#include <string>
#include <lua.hpp>

#include "GameVersion.h"
#include "LoaderFetch.h"
#include "LoaderManager.h"
#include "Manage.h"
#include "UI_Loading.h"
#include "engine/script/lua_engine.h"
#include "lua/LuaManage.h"
#include "net/HttpParsing.h"
#include "platform/GameInfo.h"
#include "support/temp_dir.h"
#include "util/LanManager.h"
#include "util/base64/MyBase64.h"
#include "util/json/JsonUtil.h"

namespace loader_test {

constexpr char kCue[] = "Notice";
constexpr char kLinkLost[] = "Link lost";
constexpr char kStorageFull[] = "Storage full";
constexpr char kRetry[] = "Retry";
constexpr char kNewVersion[] = "New version";
constexpr char kSure[] = "OK";
constexpr char kDownloading[] = "Downloading ";
constexpr char kDone[] = "Done";
constexpr char kBroken[] = " is broken";

// "config/language_en.xml" with the texts above.
inline std::string languageTable() {
    return std::string("<t><loading_title_1>Checking</loading_title_1><error_cue>") + kCue +
           "</error_cue><error_linkNetAgain>" + kLinkLost + "</error_linkNetAgain><error_storage>" + kStorageFull +
           "</error_storage><error_reTry>" + kRetry +
           "</error_reTry><dialogbox_newVersion>" + kNewVersion + "</dialogbox_newVersion><btnText_sure>" + kSure +
           "</btnText_sure><loading_title_2>" + kDownloading + "</loading_title_2><loading_title_3>" + kDone +
           "</loading_title_3><loading_errow_2>" + kBroken + "</loading_errow_2></t>";
}

// The private base32 text of a JSON value, as the updater's list files hold it.
inline std::string listFile(const Json::Value& value) {
    const std::string text = JsonUtil::JsonToJsonStr(value);
    return base32_encode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                         kBase32Private)
        .c_str();
}

// The JSON value of a list file in dir; the integer -1 when it is missing or unreadable.
inline Json::Value readListFile(const test_support::TempDir& dir, const std::string& name) {
    const std::string text = dir.read(name);
    const std::string json =
        base32_decode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), kBase32Private);
    return JsonUtil::JsonFromJsonStr(json.c_str());
}

// A global of the script host's Lua state as a number (0 when not set) or as text; -1 and
// the empty text while there is no host.
inline int luaNumber(const char* name) {
    LuaManage* host = LuaManage::sharedHD(false);
    if (!host) return -1;
    lua_State* L = host->getLuaState();
    lua_getglobal(L, name);
    const int value = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

inline std::string luaText(const char* name) {
    LuaManage* host = LuaManage::sharedHD(false);
    if (!host) return "";
    lua_State* L = host->getLuaState();
    lua_getglobal(L, name);
    const char* text = lua_tostring(L, -1);
    const std::string value = text ? text : "";
    lua_pop(L, 1);
    return value;
}

inline void resetLoaderGlobals() {
    myResData = Json::Value();
    newResData = Json::Value();
    downLoadedData = Json::Value();
    res_version.clear();
    resUrl.clear();
    loadStep = 0;
    loadLength = 0;
    reTryConst = 0;
    needReLan = false;
    loadCount = 0;
    _reLoad_tagName.clear();
    _reLoad_tagUrl.clear();
}

inline void resetLoaderWorld() {
    if (LuaManage* host = LuaManage::sharedHD(false)) {
        host->release();
        engine::LuaEngine::destroyInstance();
    }
    Manage::deleteGame();
    UI_Loading::deleteMe();
    setLoaderFetchStarter({});
    HttpParsing::destroyInstance();
    reQuestLostCount = 0;
    GameInfo::destroyInstance();
    LanManager::destroyInstance();
    app_language = "zh";
    GameVersion::setResMap(Json::Value());
    resetLoaderGlobals();
}

}  // namespace loader_test
