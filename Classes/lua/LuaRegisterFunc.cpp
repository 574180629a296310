/*
 * Makes native functions callable from Lua by walking a constant table of name and function pairs
 * and storing each function as a global of the given state. The table is the loop's only source,
 * so a binding declared in NativeFunctions.h reaches the scripts through its row here. No state is
 * kept between calls on the native side. The globals have to be in place before a script calls
 * them, because Lua looks a global up when the call runs.
 */
#include "lua/LuaRegisterFunc.h"

#include <lua.hpp>

#include "lua/register/NativeFunctions.h"

namespace {

// A row owns nothing: it points to a string literal and a function, both alive for the whole
// process, which lets the table be constexpr.
struct NativeFunction {
    const char* name;  // the Lua global, letter for letter: the scripts' vocabulary
    // Lua takes the returned int as the number of results on top of the stack, so 0 gives the
    // script no value.
    lua_CFunction function;
};

namespace nf = native_functions;

// In the order they are installed.
constexpr NativeFunction kNativeFunctions[] = {
    {"initRequire", nf::initRequire},
    {"send", nf::send},
    {"dispatchCpp", nf::dispatchCpp},
    {"getResNameByName", nf::getResNameByName},
    {"LoaderManager_getshort_version", nf::LoaderManager_getshort_version},
    {"LoaderManager_addSpriteFrameRes", nf::LoaderManager_addSpriteFrameRes},
    {"LoaderManager_removeSpriteFrameRes", nf::LoaderManager_removeSpriteFrameRes},
    {"LanManger_getConfigTextByName", nf::LanManger_getConfigTextByName},
    {"TransformType_getValueByPercent", nf::TransformType_getValueByPercent},
    {"EncryptUtil_getEncryptStrInt", nf::EncryptUtil_getEncryptStrInt},
    {"EncryptUtil_getEncryptStrString", nf::EncryptUtil_getEncryptStrString},
    {"EncryptUtil_getEncryptStrFloat", nf::EncryptUtil_getEncryptStrFloat},
    {"EncryptUtil_getFloatByString", nf::EncryptUtil_getFloatByString},
    {"EncryptUtil_getIntByString", nf::EncryptUtil_getIntByString},
    {"EncryptUtil_getStrByString", nf::EncryptUtil_getStrByString},
    {"GameInfo_pay", nf::GameInfo_pay},
    {"GameInfo_login", nf::GameInfo_login},
    {"GameInfo_logout", nf::GameInfo_logout},
    {"GameInfo_submitExtraData", nf::GameInfo_submitExtraData},
    {"GameInfo_showAccountCenter", nf::GameInfo_showAccountCenter},
    {"JsonUtil_saveJsonFile", nf::JsonUtil_saveJsonFile},
    {"JsonUtil_ParseJsonFromFile", nf::JsonUtil_ParseJsonFromFile},
    {"JsonUtil_ParseDataFromFileToLua", nf::JsonUtil_ParseDataFromFileToLua},
    {"JsonUtil_checkFileHave", nf::JsonUtil_checkFileHave},
    {"JsonUtil_encryptWithZipAndBase32", nf::JsonUtil_encryptWithZipAndBase32},
    {"JsonUtil_unencryptWithZipAndBase32", nf::JsonUtil_unencryptWithZipAndBase32},
    {"PlatformTools_getDeviceID", nf::PlatformTools_getDeviceID},
    {"PlatformTools_openURL", nf::PlatformTools_openURL},
    {"PlatformTools_restartApp", nf::PlatformTools_restartApp},
    {"GameInfo_getIntValueDic", nf::GameInfo_getIntValueDic},
    {"GameInfo_setIntValueDic", nf::GameInfo_setIntValueDic},
    {"GameInfo_getStringValueDic", nf::GameInfo_getStringValueDic},
    {"GameInfo_setStringValueDic", nf::GameInfo_setStringValueDic},
    {"GameInfo_getBoolValueDic", nf::GameInfo_getBoolValueDic},
    {"GameInfo_setBoolValueDic", nf::GameInfo_setBoolValueDic},
    {"HttpParsing_getInstance", nf::HttpParsing_getInstance},
    {"HttpParsing_setSession", nf::HttpParsing_setSession},
    {"HttpParsing_setServerUrl", nf::HttpParsing_setServerUrl},
    {"HttpParsing_loadResForLua", nf::HttpParsing_loadResForLua},
    {"HttpParsing_loadRes", nf::HttpParsing_loadRes},
    {"CopyToClipboard", nf::CopyToClipboard},
};

}  // namespace

void LuaRegisterFunc::registerFuncHandle(lua_State* L) {
    // lua_register pushes the function and pops it into the global, so each pass leaves the stack
    // level. A global that already has the name is replaced: of two rows with one name, the later
    // would win.
    for (const NativeFunction& native : kNativeFunctions) lua_register(L, native.name, native.function);
}
