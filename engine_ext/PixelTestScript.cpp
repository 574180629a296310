/*
 * Bridges Lua calls to the pixel-test functions. Each method reads its arguments by stack
 * position, with the object or class table at 1 and the real arguments from 2, and calls the C++
 * function only when every value it needs was read. Otherwise it returns no result, which Lua sees
 * as nil in an assignment. registerScriptMethods attaches two methods to the texture class and two
 * to the cache class, and the cache methods always work on the singleton.
 */
#include "PixelTestScript.h"

#include <lua.hpp>

#include "PixelTestTexture.h"
#include "engine/script/lua_arguments.h"
#include "engine/script/lua_class.h"
#include "engine/script/lua_object.h"
#include "engine/script/lua_values.h"

namespace pixel_test {
namespace {

// Used both to unwrap argument 1 and to register the methods, so the two uses cannot drift apart.
const char* const kTextureClass = "engine.Texture2D";
const char* const kTextureCacheClass = "engine.TextureCache";

engine::Texture2D* textureAt(lua_State* L, int index) {
    return engine::lua::toObject<engine::Texture2D>(L, index, kTextureClass);
}

int setNeedPixelTestMethod(lua_State* L) {
    engine::Texture2D* texture = textureAt(L, 1);
    const auto need = engine::lua::readStrictBoolean(L, 2, "engine.Texture2D.setNeedPixelTest");
    // A false argument is still a value: the test is whether a boolean was read, and *need then
    // carries the flag itself.
    if (texture && need) setNeedPixelTest(*texture, *need);
    return 0;
}

int getColor4BByPointMethod(lua_State* L) {
    engine::Texture2D* texture = textureAt(L, 1);
    const auto x = engine::lua::readStrictInteger(L, 2, "engine.Texture2D.getColor4BByPoint");
    // y is read only after x succeeded, so a bad x ends the reading of coordinates there.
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
    // No result here differs from false: a path that was read but is not registered pushes false.
    if (!path) return 0;
    lua_pushboolean(L, checkNeedPixelTest(engine::TextureCache::getInstance(), *path));
    return 1;
}

}  // namespace

void registerScriptMethods(lua_State* L) {
    using engine::lua::luaMethod;
    using engine::lua::luaSingletonCall;
    engine::lua::addMethods(L, kTextureClass, {
        luaMethod("setNeedPixelTest", setNeedPixelTestMethod, "need: boolean", "",
                  "Marks the texture as pixel-tested; only pixels set after this are kept."),
        luaMethod("getColor4BByPoint", getColor4BByPointMethod, "x: integer, y: integer", "engine.Color4",
                  "The pixel at (x, y), y up from the bottom; {0, 0, 0, 44} outside or when not pixel-tested."),
    });
    engine::lua::addMethods(L, kTextureCacheClass, {
        luaSingletonCall("addNeedPixelTestPath", addNeedPixelTestPathMethod, "path: string", "",
                         "Registers a picture path: textures loaded under exactly that text keep their pixels."),
        luaSingletonCall("checkNeedPixelTest", checkNeedPixelTestMethod, "path: string", "boolean",
                         "Whether the path is registered."),
    });
}

}  // namespace pixel_test
