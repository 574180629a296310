// Bindings of pictures: Texture2D, SpriteFrame, Animation, and the texture and sprite-frame
// caches (singleton tables).
#include <vector>
#include <lua.hpp>
#include "engine/2d/animation.h"
#include "engine/2d/sprite_frame.h"
#include "engine/2d/sprite_frame_cache.h"
#include "engine/renderer/texture2d.h"
#include "engine/2d/texture_cache.h"
#include "engine/script/engine_bindings.h"
#include "engine/script/lua_binder.h"

namespace engine::lua {

namespace {

// engine.SpriteFrame.create(texture, rect)
SpriteFrame* createSpriteFrame(Texture2D* texture, Rect rect) { return SpriteFrame::create(texture, rect); }

// engine.Animation.create(frames, delayPerUnit[, loops]): frames is an array of sprite
// frames or frame names (names the sprite-frame cache does not know are left out).
int animationCreate(lua_State* L) {
    const char* fn = functionName(L);
    if (!lua_istable(L, 1)) {
        complainAboutArgument(L, 1, fn, "an array of sprite frames");
        return 0;
    }
    std::vector<SpriteFrame*> frames;
    const int count = static_cast<int>(lua_objlen(L, 1));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 1, i);
        if (lua_type(L, -1) == LUA_TSTRING) {
            frames.push_back(SpriteFrameCache::getInstance().getSpriteFrameByName(lua_tostring(L, -1)));
        } else {
            frames.push_back(toObject<SpriteFrame>(L, -1, ScriptName<SpriteFrame>::value));
        }
        lua_pop(L, 1);
    }
    const std::optional<double> delay = readStrictNumber(L, 2, fn);
    const std::optional<int> loops = delay ? (lua_isnoneornil(L, 3) ? 1 : readStrictInteger(L, 3, fn)) : std::nullopt;
    if (!loops) return 0;
    const unsigned int loopCount = static_cast<unsigned int>(std::max(*loops, 0));
    return returnObject(L, Animation::create(frames, static_cast<float>(*delay), loopCount));
}

// engine.SpriteFrameCache:addSpriteFramesWithFile(sheet[, texture file])
int addSpriteFramesWithFile(lua_State* L) {
    const char* fn = functionName(L);
    const std::optional<std::string> sheet = readStrictText(L, 2, fn);
    if (!sheet) return 0;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    if (lua_isnoneornil(L, 3)) {
        lua_pushboolean(L, cache.addSpriteFramesWithFile(*sheet));
        return 1;
    }
    const std::optional<std::string> texture = readStrictText(L, 3, fn);
    if (!texture) return 0;
    lua_pushboolean(L, cache.addSpriteFramesWithFile(*sheet, *texture));
    return 1;
}

TextureCache& textureCache() { return TextureCache::getInstance(); }
constexpr auto kAddImageByName = static_cast<Texture2D* (TextureCache::*)(const std::string&)>(&TextureCache::addImage);
SpriteFrameCache& spriteFrameCache() { return SpriteFrameCache::getInstance(); }

}  // namespace

void registerTextureBindings(lua_State* L) {
    defineClassOf<Texture2D>(L, ScriptName<Ref>::value, {
        {"getPixelsWide", method<&Texture2D::getPixelsWide>},
        {"getPixelsHigh", method<&Texture2D::getPixelsHigh>},
        {"getContentSize", method<&Texture2D::getContentSize>},
        {"hasPremultipliedAlpha", method<&Texture2D::hasPremultipliedAlpha>},
        {"setSmoothFiltering", method<&Texture2D::setSmoothFiltering>},
    });
    defineClassOf<SpriteFrame>(L, ScriptName<Ref>::value, {
        {"create", function<&createSpriteFrame>},
        {"getTexture", method<&SpriteFrame::getTexture>},
        {"getRect", method<&SpriteFrame::getRect>},
        {"isRotated", method<&SpriteFrame::isRotated>},
        {"getOffset", method<&SpriteFrame::getOffset>},
        {"getOriginalSize", method<&SpriteFrame::getOriginalSize>},
    });
    defineClassOf<Animation>(L, ScriptName<Ref>::value, {
        {"create", animationCreate},
        {"getDelayPerUnit", method<&Animation::getDelayPerUnit>},
        {"getLoops", method<&Animation::getLoops>},
        {"getDuration", method<&Animation::getDuration>},
    });
    defineSingletonTable(L, "engine.TextureCache", {
        {"addImage", singletonMethod<&textureCache, kAddImageByName>},
        {"getTextureForKey", singletonMethod<&textureCache, &TextureCache::getTextureForKey>},
        {"removeTextureForKey", singletonMethod<&textureCache, &TextureCache::removeTextureForKey>},
        {"removeUnusedTextures", singletonMethod<&textureCache, &TextureCache::removeUnusedTextures>},
    });
    defineSingletonTable(L, "engine.SpriteFrameCache", {
        {"addSpriteFramesWithFile", addSpriteFramesWithFile},
        {"getSpriteFrameByName", singletonMethod<&spriteFrameCache, &SpriteFrameCache::getSpriteFrameByName>},
        {"removeSpriteFrameByName", singletonMethod<&spriteFrameCache, &SpriteFrameCache::removeSpriteFrameByName>},
        {"removeUnusedSpriteFrames", singletonMethod<&spriteFrameCache, &SpriteFrameCache::removeUnusedSpriteFrames>},
    });
}

}  // namespace engine::lua
