// The native functions for scripts, one C function per Lua global of the same name,
// grouped by the service they reach (one source file per group). LuaRegisterFunc installs
// them; nothing else calls them. Each reads its arguments, calls one native operation and
// pushes at most one result; none raises a Lua error.
#pragma once

struct lua_State;

namespace native_functions {

// scripts.cpp: script files and the event bus.
int initRequire(lua_State* L);
int dispatchCpp(lua_State* L);

// resources.cpp: versioned names, the updater's short version, pinned sprite sheets.
int getResNameByName(lua_State* L);
int LoaderManager_getshort_version(lua_State* L);
int LoaderManager_addSpriteFrameRes(lua_State* L);
int LoaderManager_removeSpriteFrameRes(lua_State* L);

// texts.cpp: the config table and percentages.
int LanManger_getConfigTextByName(lua_State* L);
int TransformType_getValueByPercent(lua_State* L);

// encrypt.cpp: value obfuscation.
int EncryptUtil_getEncryptStrInt(lua_State* L);
int EncryptUtil_getEncryptStrString(lua_State* L);
int EncryptUtil_getEncryptStrFloat(lua_State* L);
int EncryptUtil_getFloatByString(lua_State* L);
int EncryptUtil_getIntByString(lua_State* L);
int EncryptUtil_getStrByString(lua_State* L);

// gameinfo_sdk.cpp: the SDK operations of the game info store.
int GameInfo_pay(lua_State* L);
int GameInfo_login(lua_State* L);
int GameInfo_logout(lua_State* L);
int GameInfo_submitExtraData(lua_State* L);
int GameInfo_showAccountCenter(lua_State* L);

// gameinfo_values.cpp: the game info store's dictionaries.
int GameInfo_getIntValueDic(lua_State* L);
int GameInfo_setIntValueDic(lua_State* L);
int GameInfo_getStringValueDic(lua_State* L);
int GameInfo_setStringValueDic(lua_State* L);
int GameInfo_getBoolValueDic(lua_State* L);
int GameInfo_setBoolValueDic(lua_State* L);

// json.cpp: JSON files, packed data files, packing.
int JsonUtil_saveJsonFile(lua_State* L);
int JsonUtil_ParseJsonFromFile(lua_State* L);
int JsonUtil_ParseDataFromFileToLua(lua_State* L);
int JsonUtil_checkFileHave(lua_State* L);
int JsonUtil_encryptWithZipAndBase32(lua_State* L);
int JsonUtil_unencryptWithZipAndBase32(lua_State* L);

// platform.cpp: device and system services.
int PlatformTools_getDeviceID(lua_State* L);
int PlatformTools_openURL(lua_State* L);
int PlatformTools_restartApp(lua_State* L);
int CopyToClipboard(lua_State* L);

// requests.cpp: game-server requests and plain fetches.
int send(lua_State* L);
int HttpParsing_getInstance(lua_State* L);
int HttpParsing_setSession(lua_State* L);
int HttpParsing_setServerUrl(lua_State* L);
int HttpParsing_loadResForLua(lua_State* L);
int HttpParsing_loadRes(lua_State* L);

}  // namespace native_functions
