// Versioned resource names, the updater's short version and pinned sprite sheets.
#include <string>

#include <lua.hpp>

#include "GameVersion.h"
#include "LoaderManager.h"
#include "SpriteSheetRetention.h"
#include "lua/register/NativeArguments.h"
#include "lua/register/NativeFunctions.h"

namespace native_functions {

namespace {

// Without an updater there is no local list either, so the answer is the updater's for
// that case.
constexpr char kNoShortVersion[] = " ";

}  // namespace

int getResNameByName(lua_State* L) {
    const auto name = readTextOrComplain(L, -1, "getResNameByName",
                                         "[LUA ERROR] getResNameByName - arg0 is must to be string");
    if (!name) return 0;
    return pushText(L, GameVersion::getResNameByName(*name));
}

int LoaderManager_getshort_version(lua_State* L) {
    LoaderManager* loader = LoaderManager::getInstance(false);
    return pushText(L, loader ? loader->getShort_version() : kNoShortVersion);
}

int LoaderManager_addSpriteFrameRes(lua_State* L) {
    const auto names = readLooseTextPair(L, "LoaderManager_addSpriteFrameRes");
    if (names) SpriteSheetRetention::addSpriteFrameRes(names->first, names->second);
    return 0;
}

int LoaderManager_removeSpriteFrameRes(lua_State* L) {
    const auto names = readLooseTextPair(L, "LoaderManager_removeSpriteFrameRes");
    if (names) SpriteSheetRetention::removeSpriteFrameRes(names->first, names->second);
    return 0;
}

}  // namespace native_functions
