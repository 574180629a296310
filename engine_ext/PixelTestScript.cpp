#include "PixelTestScript.h"

#include <lua.hpp>

#include "PixelTestTexture.h"
#include "engine/script/lua_arguments.h"
#include "engine/script/lua_class.h"
#include "engine/script/lua_object.h"
#include "engine/script/lua_values.h"

namespace pixel_test {
namespace {

const char* const kTextureClass = "engine.Texture2D";
const char* const kTextureCacheClass = "engine.TextureCache";

engine::Texture2D* textureAt(lua_State* L, int index) {
    return engine::lua::toObject<engine::Texture2D>(L, index, kTextureClass);
}

int setNeedPixelTestMethod(lua_State* L) {
    engine::Texture2D* texture = textureAt(L, 1);
    const auto need = engine::lua::readStrictBoolean(L, 2, "engine.Texture2D.setNeedPixelTest");
    if (texture && need) setNeedPixelTest(*texture, *need);
    return 0;
}

int getColor4BByPointMethod(lua_State* L) {
    engine::Texture2D* texture = textureAt(L, 1);
    const auto x = engine::lua::readStrictInteger(L, 2, "engine.Texture2D.getColor4BByPoint");
    const auto y = x ? engine::lua::readStrictInteger(L, 3, "engine.Texture2D.getColor4BByPoint") : std::nullopt;
    if (!texture || !x || !y) return 0;
    engine::lua::pushColor(L, getColor4BByPoint(*texture, *x, *y));
    return 1;
}

// Called with ":" on the cache's class table; argument 1 is the table itself.
int addNeedPixelTestPathMethod(lua_State* L) {
    const auto path = engine::lua::readStrictText(L, 2, "engine.TextureCache.addNeedPixelTestPath");
    if (path) addNeedPixelTestPath(engine::TextureCache::getInstance(), *path);
    return 0;
}

int checkNeedPixelTestMethod(lua_State* L) {
    const auto path = engine::lua::readStrictText(L, 2, "engine.TextureCache.checkNeedPixelTest");
    if (!path) return 0;
    lua_pushboolean(L, checkNeedPixelTest(engine::TextureCache::getInstance(), *path));
    return 1;
}

}  // namespace

void registerScriptMethods(lua_State* L) {
    engine::lua::addMethods(L, kTextureClass, {
        {"setNeedPixelTest", setNeedPixelTestMethod},
        {"getColor4BByPoint", getColor4BByPointMethod},
    });
    engine::lua::addMethods(L, kTextureCacheClass, {
        {"addNeedPixelTestPath", addNeedPixelTestPathMethod},
        {"checkNeedPixelTest", checkNeedPixelTestMethod},
    });
}

}  // namespace pixel_test
