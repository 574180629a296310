// The native function table as a whole: every global, letter for letter and in order, as
// a plain C function, and none of them raising a Lua error whatever it is given.
#include "lua/LuaRegisterFunc.h"

#include <string>
#include <vector>

#include <lua.hpp>

#include "Classes_lua/register/native_function_fixture.h"

namespace {

using native_function_test::NativeFunctionTest;

// The order is part of the expectation. A new global has to be put here at the place where it is
// registered, and the count of 41 below has to change with it.
const std::vector<std::string> kNativeFunctionNames = {
    "initRequire",
    "send",
    "dispatchCpp",
    "getResNameByName",
    "LoaderManager_getshort_version",
    "LoaderManager_addSpriteFrameRes",
    "LoaderManager_removeSpriteFrameRes",
    "LanManger_getConfigTextByName",
    "TransformType_getValueByPercent",
    "EncryptUtil_getEncryptStrInt",
    "EncryptUtil_getEncryptStrString",
    "EncryptUtil_getEncryptStrFloat",
    "EncryptUtil_getFloatByString",
    "EncryptUtil_getIntByString",
    "EncryptUtil_getStrByString",
    "GameInfo_pay",
    "GameInfo_login",
    "GameInfo_logout",
    "GameInfo_submitExtraData",
    "GameInfo_showAccountCenter",
    "JsonUtil_saveJsonFile",
    "JsonUtil_ParseJsonFromFile",
    "JsonUtil_ParseDataFromFileToLua",
    "JsonUtil_checkFileHave",
    "JsonUtil_encryptWithZipAndBase32",
    "JsonUtil_unencryptWithZipAndBase32",
    "PlatformTools_getDeviceID",
    "PlatformTools_openURL",
    "PlatformTools_restartApp",
    "GameInfo_getIntValueDic",
    "GameInfo_setIntValueDic",
    "GameInfo_getStringValueDic",
    "GameInfo_setStringValueDic",
    "GameInfo_getBoolValueDic",
    "GameInfo_setBoolValueDic",
    "HttpParsing_getInstance",
    "HttpParsing_setSession",
    "HttpParsing_setServerUrl",
    "HttpParsing_loadResForLua",
    "HttpParsing_loadRes",
    "CopyToClipboard",
};

// The globals' assignment order is seen through a __newindex handler on the globals table
// of a bare state.
TEST(NativeFunctionTable, InstallsEveryGlobalInOrderAsAPlainCFunction) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // The libraries must be open first, since this script needs setmetatable and rawset.
    // __newindex fires just for keys the table does not have yet, and rawset stores the value
    // without calling the handler again. The list itself is assigned before the metatable is set,
    // so "installed" is not recorded in it.
    ASSERT_EQ(luaL_dostring(L, "installed = {} setmetatable(_G, {__newindex = function(globals, name, value) "
                               "rawset(globals, name, value) installed[#installed + 1] = name end})"),
              0);
    LuaRegisterFunc::registerFuncHandle(L);

    std::vector<std::string> installed;
    lua_getglobal(L, "installed");
    // Lua arrays start at 1. Popping each name keeps the list at index -1 for the next round.
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        installed.push_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    EXPECT_EQ(installed, kNativeFunctionNames);
    EXPECT_EQ(installed.size(), 41u);

    for (const std::string& name : kNativeFunctionNames) {
        lua_getglobal(L, name.c_str());
        EXPECT_TRUE(lua_iscfunction(L, -1)) << name;
        // lua_getupvalue returns null and pushes nothing when there is no upvalue, but pushes the
        // value when there is one. Clearing the whole stack afterwards covers both cases.
        EXPECT_EQ(lua_getupvalue(L, -1, 1), nullptr) << name << " has an upvalue";
        lua_settop(L, 0);
    }
    lua_close(L);
}

TEST_F(NativeFunctionTest, NoFunctionRaisesALuaError) {
    // The three lists cover no arguments at all, values of the wrong types, and explicit nils,
    // which Lua's C API tells apart from missing arguments.
    const char* const argumentLists[] = {"", "{}, function() end, true, 1.5", "nil, nil, nil"};
    for (const std::string& name : kNativeFunctionNames) {
        for (const char* arguments : argumentLists) {
            SCOPED_TRACE(name + "(" + arguments + ")");
            // The function is passed to pcall by name, so an error inside it would show as "false"
            // in the first result. The comma is added only when arguments follow: pcall(send) for
            // the empty list, pcall(send, nil, nil, nil) for the last one.
            EXPECT_EQ(evaluate("pcall(" + name + (*arguments ? ", " : "") + arguments + ")"), "true");
        }
    }
}

}  // namespace
