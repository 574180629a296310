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
    // Checked before the length is asked for, since the loop below indexes the value with
    // lua_rawgeti, which needs a table.
    if (!lua_istable(L, 1)) {
        complainAboutArgument(L, 1, fn, "an array of sprite frames");
        return 0;
    }
    // Holds bare pointers in the order of the Lua array, without taking references. The vector
    // lives just until Animation::create has been called.
    std::vector<SpriteFrame*> frames;
    // lua_objlen gives a reliable count for an array without gaps. If there is a nil in the
    // middle, Lua may report a length that ends before the gap.
    const int count = static_cast<int>(lua_objlen(L, 1));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 1, i);
        if (lua_type(L, -1) == LUA_TSTRING) {
            // The name must belong to a frame already in the cache. An unknown one adds a null
            // entry, which this loop does not filter out; the whole list is handed to
            // Animation::create.
            frames.push_back(SpriteFrameCache::getInstance().getSpriteFrameByName(lua_tostring(L, -1)));
        } else {
            // Takes the element as a SpriteFrame object. The -1 is the value that lua_rawgeti has
            // just pushed.
            frames.push_back(toObject<SpriteFrame>(L, -1, ScriptName<SpriteFrame>::value));
        }
        // Removes the element pushed in this round. Without it an array of 200 frames would leave
        // 200 values on the stack, far more than the 20 free slots Lua guarantees a C function.
        lua_pop(L, 1);
    }
    const std::optional<double> delay = readStrictNumber(L, 2, fn);
    // Loops is read only when the delay was, so one test below covers both. A missing or nil count
    // becomes 1, a single play.
    const std::optional<int> loops = delay ? (lua_isnoneornil(L, 3) ? 1 : readStrictInteger(L, 3, fn)) : std::nullopt;
    if (!loops) return 0;
    // Negative counts are raised to 0 before the conversion, because unsigned arithmetic would
    // wrap them: -1 would become 4294967295 with a 32-bit unsigned int. So -3 gives 0, and 5 stays
    // 5.
    const unsigned int loopCount = static_cast<unsigned int>(std::max(*loops, 0));
    return returnObject(L, Animation::create(frames, static_cast<float>(*delay), loopCount));
}

// engine.SpriteFrameCache:addSpriteFramesWithFile(sheet[, texture file])
int addSpriteFramesWithFile(lua_State* L) {
    const char* fn = functionName(L);
    // The sheet is argument 2 because the function is called with a colon on the cache table,
    // which takes index 1.
    const std::optional<std::string> sheet = readStrictText(L, 2, fn);
    if (!sheet) return 0;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    if (lua_isnoneornil(L, 3)) {
        // Without a texture name the one-argument overload runs, and the sheet itself names its
        // picture. The script gets one boolean back.
        lua_pushboolean(L, cache.addSpriteFramesWithFile(*sheet));
        return 1;
    }
    const std::optional<std::string> texture = readStrictText(L, 3, fn);
    // An argument that could not be read returns no result at all, which differs from the false
    // that reports a sheet that did not load.
    if (!texture) return 0;
    lua_pushboolean(L, cache.addSpriteFramesWithFile(*sheet, *texture));
    return 1;
}

// A template argument has to be known at compile time. The singleton's address is not, so the
// binder is given this function, which fetches the instance.
TextureCache& textureCache() { return TextureCache::getInstance(); }
// Picks the overload of addImage that takes a file name. Being constexpr, the pointer can itself
// serve as a template argument below.
constexpr auto kAddImageByName = static_cast<Texture2D* (TextureCache::*)(const std::string&)>(&TextureCache::addImage);
SpriteFrameCache& spriteFrameCache() { return SpriteFrameCache::getInstance(); }

}  // namespace

// Defines the picture classes and then the two caches. Ref, the parent of the three classes, is
// defined in registerRefAndNodeBindings. Texture2D gets no create function; scripts obtain
// textures from engine.TextureCache.
void registerTextureBindings(lua_State* L) {
    defineClassOf<Texture2D>(L, ScriptName<Ref>::value, "A picture loaded into the GPU.", {
        boundMethod<&Texture2D::getPixelsWide>("getPixelsWide", "", "The width in pixels."),
        boundMethod<&Texture2D::getPixelsHigh>("getPixelsHigh", "", "The height in pixels."),
        boundMethod<&Texture2D::getContentSize>("getContentSize", "", "The size in design units."),
        boundMethod<&Texture2D::hasPremultipliedAlpha>("hasPremultipliedAlpha", "",
                                                       "Whether the colours are multiplied by their alpha."),
        boundMethod<&Texture2D::setSmoothFiltering>("setSmoothFiltering", "smooth",
                                                    "Smooth (true) or pixelated (false) when scaled."),
    });
    // The create entry goes through the small wrapper above, which fixes one signature of texture
    // and rectangle for the binder.
    defineClassOf<SpriteFrame>(L, ScriptName<Ref>::value, "A rectangle of a texture, as a sprite sheet names it.", {
        boundFunction<&createSpriteFrame>("create", "texture, rect", "A new frame of the rectangle (pixels) of texture."),
        boundMethod<&SpriteFrame::getTexture>("getTexture", "", "The texture the frame is cut from."),
        boundMethod<&SpriteFrame::getRect>("getRect", "", "The rectangle in the texture, in pixels."),
        boundMethod<&SpriteFrame::isRotated>("isRotated", "", "Whether the sheet stores the frame turned a quarter."),
        boundMethod<&SpriteFrame::getOffset>("getOffset", "", "The offset of the trimmed picture from its centre."),
        boundMethod<&SpriteFrame::getOriginalSize>("getOriginalSize", "", "The size before trimming."),
    });
    defineClassOf<Animation>(L, ScriptName<Ref>::value, "Frames shown one after another, for engine.Animate.", {
        luaFunction("create", animationCreate,
                    "frames: (engine.SpriteFrame|string)[], delayPerUnit: number, loops?: integer", "engine.Animation",
                    "A new animation of frames (objects or cached frame names; unknown names are left out), "
                    "delayPerUnit seconds each, played loops times (1 when left out)."),
        boundMethod<&Animation::getDelayPerUnit>("getDelayPerUnit", "", "The seconds each frame shows."),
        boundMethod<&Animation::getLoops>("getLoops", "", "How many times the frames play."),
        boundMethod<&Animation::getDuration>("getDuration", "", "The seconds of one play of all frames."),
    });
    defineSingletonTable(L, "engine.TextureCache", "The loaded textures, by file name.", {
        boundSingletonCall<&textureCache, kAddImageByName>("addImage", "path",
                                                            "The texture of a picture file, loaded on first use."),
        boundSingletonCall<&textureCache, &TextureCache::getTextureForKey>("getTextureForKey", "pathOrKey",
                                                                           "The texture loaded under that name, or nil."),
        boundSingletonCall<&textureCache, &TextureCache::removeTextureForKey>(
            "removeTextureForKey", "pathOrKey", "Forgets the texture (it goes when nothing else holds it)."),
        boundSingletonCall<&textureCache, &TextureCache::removeUnusedTextures>(
            "removeUnusedTextures", "", "Forgets every texture that nothing else holds."),
    });
    // The calls with one fixed signature are bound directly. Loading a sheet is hand-written
    // because its texture name may be left out, which selects between two C++ overloads.
    defineSingletonTable(L, "engine.SpriteFrameCache", "The sprite frames of the loaded sheets, by frame name.", {
        luaSingletonCall("addSpriteFramesWithFile", addSpriteFramesWithFile, "sheet: string, textureFile?: string",
                         "boolean",
                         "Loads the frames of a sprite-sheet description (.plist) with its picture (named by the sheet "
                         "unless given); whether it loaded."),
        boundSingletonCall<&spriteFrameCache, &SpriteFrameCache::getSpriteFrameByName>(
            "getSpriteFrameByName", "name", "The frame of that name, or nil."),
        boundSingletonCall<&spriteFrameCache, &SpriteFrameCache::removeSpriteFrameByName>(
            "removeSpriteFrameByName", "name", "Forgets the frame of that name."),
        boundSingletonCall<&spriteFrameCache, &SpriteFrameCache::removeUnusedSpriteFrames>(
            "removeUnusedSpriteFrames", "", "Forgets every frame that nothing else holds."),
    });
}

}  // namespace engine::lua
