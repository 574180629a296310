// The config table and percentages.
#include <lua.hpp>

#include "lua/register/NativeArguments.h"
#include "lua/register/NativeFunctions.h"
#include "util/LanManager.h"
#include "util/TransformType.h"

namespace native_functions {

// The key at the top; anything that is not a string or a number looks up the empty key.
int LanManger_getConfigTextByName(lua_State* L) {
    return pushText(L, LanManager::getInstance()->getMyConfigTextByName(readKeyAtTopOrEmpty(L).c_str()));
}

// The last argument: ('50%', '0.2') reads '0.2' and gives 20.
int TransformType_getValueByPercent(lua_State* L) {
    const auto text = readTextOrComplain(L, -1, "TransformType_getValueByPercent",
                                         "[LUA ERROR] TransformType_getValueByPercent - arg0 is must to be string");
    if (!text) return 0;
    lua_pushnumber(L, TransformType::getValueByPercent(*text));
    return 1;
}

}  // namespace native_functions
