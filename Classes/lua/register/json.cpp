// JSON files under the writable directory, packed data files and zip+base32 packing.
#include <lua.hpp>

#include "lua/register/NativeArguments.h"
#include "lua/register/NativeFunctions.h"
#include "util/json/JsonUtil.h"

namespace native_functions {

// JsonUtil_saveJsonFile(relPath, jsonText): the text stored as private base32.
int JsonUtil_saveJsonFile(lua_State* L) {
    const auto arguments = readLooseTextPair(L, "JsonUtil_saveJsonFile");
    if (arguments) JsonUtil::saveJsonFile(arguments->first.c_str(), arguments->second);
    return 0;
}

// The file through the search paths, decoded from private base32.
int JsonUtil_ParseJsonFromFile(lua_State* L) {
    const auto name = readTextOrComplain(L, -1, "JsonUtil_ParseJsonFromFile",
                                         "[LUA ERROR] JsonUtil_ParseJsonFromFile - arg0 is must to be string");
    if (!name) return 0;
    return pushText(L, JsonUtil::ParseJsonFromFile(name->c_str(), true));
}

int JsonUtil_ParseDataFromFileToLua(lua_State* L) {
    return pushText(L, JsonUtil::ParseDataFromFileToLua(readKeyAtTopOrEmpty(L).c_str()));
}

int JsonUtil_checkFileHave(lua_State* L) {
    lua_pushboolean(L, JsonUtil::checkFileHave(readKeyAtTopOrEmpty(L).c_str()));
    return 1;
}

int JsonUtil_encryptWithZipAndBase32(lua_State* L) {
    return pushText(L, JsonUtil::encryptWithZipAndBase32(readKeyAtTopOrEmpty(L)));
}

int JsonUtil_unencryptWithZipAndBase32(lua_State* L) {
    return pushText(L, JsonUtil::unencryptWithZipAndBase32(readKeyAtTopOrEmpty(L)));
}

}  // namespace native_functions
