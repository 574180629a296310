// Bindings of the reference-counted base and the node classes: Ref, Node, Scene, Layer,
// LayerColor, Sprite, TrueTypeLabel, BitmapFontLabel.
#include <lua.hpp>
#include "engine/2d/label_bmfont.h"
#include "engine/2d/label_ttf.h"
#include "engine/2d/layer_color.h"
#include "engine/2d/scene.h"
#include "engine/2d/sprite.h"
#include "engine/2d/sprite_frame_cache.h"
#include "engine/2d/texture_cache.h"
#include "engine/2d/actions/action.h"
#include "engine/script/engine_bindings.h"
#include "engine/script/lua_binder.h"

namespace engine::lua {

namespace {

bool isAbsent(lua_State* L, int index) { return index > lua_gettop(L) || lua_isnil(L, index); }

// An optional flag whose absence means true (the node methods' cleanup).
std::optional<bool> readFlagDefaultingTrue(lua_State* L, int index, const char* fn) {
    return isAbsent(L, index) ? std::optional<bool>(true) : readStrictBoolean(L, index, fn);
}

// node:addChild(child[, localZOrder[, tag or name]])
int nodeAddChild(lua_State* L) {
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    Node* child = self ? readObject<Node>(L, 2, fn) : nullptr;
    if (!child) return 0;
    if (isAbsent(L, 3)) {
        self->addChild(child);
        return 0;
    }
    const std::optional<int> z = readStrictInteger(L, 3, fn);
    if (!z) return 0;
    if (isAbsent(L, 4)) {
        self->addChild(child, *z);
    } else if (lua_type(L, 4) == LUA_TSTRING) {
        self->addChild(child, *z, std::string(lua_tostring(L, 4)));
    } else if (const std::optional<int> tag = readStrictInteger(L, 4, fn)) {
        self->addChild(child, *z, *tag);
    }
    return 0;
}

// node:removeFromParent([cleanup]) and node:removeAllChildren([cleanup])
template <void (Node::*Remove)(bool)>
int nodeRemoveWithCleanup(lua_State* L) {
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    const std::optional<bool> cleanup = self ? readFlagDefaultingTrue(L, 2, fn) : std::nullopt;
    if (cleanup) (self->*Remove)(*cleanup);
    return 0;
}

int nodeRemoveChild(lua_State* L) {
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    Node* child = self ? readObject<Node>(L, 2, fn) : nullptr;
    const std::optional<bool> cleanup = child ? readFlagDefaultingTrue(L, 3, fn) : std::nullopt;
    if (cleanup) self->removeChild(child, *cleanup);
    return 0;
}

int nodeRemoveChildByTag(lua_State* L) {
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    const std::optional<int> tag = self ? readStrictInteger(L, 2, fn) : std::nullopt;
    const std::optional<bool> cleanup = tag ? readFlagDefaultingTrue(L, 3, fn) : std::nullopt;
    if (cleanup) self->removeChildByTag(*tag, *cleanup);
    return 0;
}

// node:setPosition(x, y) or node:setPosition({x =, y =}); the same for the anchor point.
template <void (Node::*Setter)(Vec2)>
int nodeSetPoint(lua_State* L) {
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    const std::optional<Vec2> point = self ? readPointArguments(L, 2, fn) : std::nullopt;
    if (point) (self->*Setter)(*point);
    return 0;
}

// node:setContentSize(width, height) or node:setContentSize({width =, height =})
int nodeSetContentSize(lua_State* L) {
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    const std::optional<Size> size = self ? readSizeArguments(L, 2, fn) : std::nullopt;
    if (size) self->setContentSize(*size);
    return 0;
}

// node:setScale(scale) or node:setScale(scaleX, scaleY)
int nodeSetScale(lua_State* L) {
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    const std::optional<double> x = self ? readStrictNumber(L, 2, fn) : std::nullopt;
    if (!x) return 0;
    const std::optional<double> y = isAbsent(L, 3) ? x : readStrictNumber(L, 3, fn);
    if (y) self->setScale(static_cast<float>(*x), static_cast<float>(*y));
    return 0;
}

// engine.Sprite.create([file])
int spriteCreate(lua_State* L) {
    if (isAbsent(L, 1)) return returnObject(L, Sprite::create());
    const std::optional<std::string> file = readStrictText(L, 1, functionName(L));
    if (!file) return 0;
    return returnObject(L, Sprite::create(*file));
}

// sprite:setTexture(texture or picture file name); nil shows nothing.
int spriteSetTexture(lua_State* L) {
    const char* fn = functionName(L);
    Sprite* self = readObject<Sprite>(L, 1, fn);
    if (!self) return 0;
    if (lua_type(L, 2) == LUA_TSTRING) {
        self->setTexture(TextureCache::getInstance().addImage(lua_tostring(L, 2)));
    } else if (const std::optional<Texture2D*> texture = Value<Texture2D*>::read(L, 2, fn)) {
        self->setTexture(*texture);
    }
    return 0;
}

// sprite:setSpriteFrame(frame or frame name)
int spriteSetSpriteFrame(lua_State* L) {
    const char* fn = functionName(L);
    Sprite* self = readObject<Sprite>(L, 1, fn);
    if (!self) return 0;
    if (lua_type(L, 2) == LUA_TSTRING) {
        self->setSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(lua_tostring(L, 2)));
    } else if (SpriteFrame* frame = readObject<SpriteFrame>(L, 2, fn)) {
        self->setSpriteFrame(frame);
    }
    return 0;
}

// engine.LayerColor.create([colour[, width, height]])
int layerColorCreate(lua_State* L) {
    const char* fn = functionName(L);
    if (isAbsent(L, 1)) return returnObject(L, LayerColor::create());
    const std::optional<Color4B> color = readColor4(L, 1, fn);
    if (!color) return 0;
    if (isAbsent(L, 2)) return returnObject(L, LayerColor::create(*color));
    const std::optional<Size> size = readSizeArguments(L, 2, fn);
    if (!size) return 0;
    return returnObject(L, LayerColor::create(*color, size->width, size->height));
}

// engine.TrueTypeLabel.create(text, fontFile, fontSize[, dimensions[, horizontal[, vertical]]])
int trueTypeLabelCreate(lua_State* L) {
    const char* fn = functionName(L);
    const std::optional<std::string> text = readStrictText(L, 1, fn);
    const std::optional<std::string> font = text ? readStrictText(L, 2, fn) : std::nullopt;
    const std::optional<double> fontSize = font ? readStrictNumber(L, 3, fn) : std::nullopt;
    if (!fontSize) return 0;
    const std::optional<Size> dimensions = isAbsent(L, 4) ? Size() : readSize(L, 4, fn);
    const std::optional<TextHAlignment> horizontal =
        isAbsent(L, 5) ? TextHAlignment::Left : Value<TextHAlignment>::read(L, 5, fn);
    const std::optional<TextVAlignment> vertical =
        isAbsent(L, 6) ? TextVAlignment::Top : Value<TextVAlignment>::read(L, 6, fn);
    if (!dimensions || !horizontal || !vertical) return 0;
    return returnObject(
        L, TrueTypeLabel::create(*text, *font, static_cast<float>(*fontSize), *dimensions, *horizontal, *vertical));
}

// engine.BitmapFontLabel.create(text, fntFile[, widthLimit[, alignment]])
int bitmapFontLabelCreate(lua_State* L) {
    const char* fn = functionName(L);
    const std::optional<std::string> text = readStrictText(L, 1, fn);
    const std::optional<std::string> font = text ? readStrictText(L, 2, fn) : std::nullopt;
    if (!font) return 0;
    const std::optional<double> widthLimit = isAbsent(L, 3) ? 0.0 : readStrictNumber(L, 3, fn);
    const std::optional<TextHAlignment> alignment =
        isAbsent(L, 4) ? TextHAlignment::Left : Value<TextHAlignment>::read(L, 4, fn);
    if (!widthLimit || !alignment) return 0;
    return returnObject(L, BitmapFontLabel::create(*text, *font, static_cast<float>(*widthLimit), *alignment));
}

void registerAlignments(lua_State* L) {
    lua_getglobal(L, "engine");
    lua_newtable(L);
    for (const auto& [name, value] : {std::pair{"Left", 0}, {"Center", 1}, {"Right", 2}}) {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, name);
    }
    lua_setfield(L, -2, "TextHAlignment");
    lua_newtable(L);
    for (const auto& [name, value] : {std::pair{"Top", 0}, {"Center", 1}, {"Bottom", 2}}) {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, name);
    }
    lua_setfield(L, -2, "TextVAlignment");
    lua_pop(L, 1);
}

}  // namespace

void registerRefAndNodeBindings(lua_State* L) {
    defineClassOf<Ref>(L, nullptr, {
        {"retain", method<&Ref::retain>},
        {"release", method<&Ref::release>},
        {"autorelease", method<&Ref::autorelease>},
        {"getReferenceCount", method<&Ref::getReferenceCount>},
    });
    defineClassOf<Node>(L, ScriptName<Ref>::value, {
        {"create", function<&Node::create>},
        {"addChild", nodeAddChild},
        {"removeFromParent", nodeRemoveWithCleanup<&Node::removeFromParent>},
        {"removeChild", nodeRemoveChild},
        {"removeChildByTag", nodeRemoveChildByTag},
        {"removeAllChildren", nodeRemoveWithCleanup<&Node::removeAllChildren>},
        {"getChildByTag", method<&Node::getChildByTag>},
        {"getChildByName", method<&Node::getChildByName>},
        {"getChildren", method<&Node::getChildren>},
        {"getChildrenCount", method<&Node::getChildrenCount>},
        {"getParent", method<&Node::getParent>},
        {"setLocalZOrder", method<&Node::setLocalZOrder>},
        {"getLocalZOrder", method<&Node::getLocalZOrder>},
        {"setGlobalZOrder", method<&Node::setGlobalZOrder>},
        {"getGlobalZOrder", method<&Node::getGlobalZOrder>},
        {"setTag", method<&Node::setTag>},
        {"getTag", method<&Node::getTag>},
        {"setName", method<&Node::setName>},
        {"getName", method<&Node::getName>},
        {"setPosition", nodeSetPoint<static_cast<void (Node::*)(Vec2)>(&Node::setPosition)>},
        {"getPosition", method<&Node::getPosition>},
        {"setAnchorPoint", nodeSetPoint<&Node::setAnchorPoint>},
        {"getAnchorPoint", method<&Node::getAnchorPoint>},
        {"setContentSize", nodeSetContentSize},
        {"getContentSize", method<&Node::getContentSize>},
        {"getBoundingBox", method<&Node::getBoundingBox>},
        {"setScale", nodeSetScale},
        {"setScaleX", method<&Node::setScaleX>},
        {"setScaleY", method<&Node::setScaleY>},
        {"getScaleX", method<&Node::getScaleX>},
        {"getScaleY", method<&Node::getScaleY>},
        {"setRotation", method<&Node::setRotation>},
        {"getRotation", method<&Node::getRotation>},
        {"setOpacity", method<&Node::setOpacity>},
        {"getOpacity", method<&Node::getOpacity>},
        {"setCascadeOpacityEnabled", method<&Node::setCascadeOpacityEnabled>},
        {"setColor", method<&Node::setColor>},
        {"getColor", method<&Node::getColor>},
        {"setVisible", method<&Node::setVisible>},
        {"isVisible", method<&Node::isVisible>},
        {"isRunning", method<&Node::isRunning>},
        {"convertToNodeSpace", method<&Node::convertToNodeSpace>},
        {"convertToWorldSpace", method<&Node::convertToWorldSpace>},
        {"runAction", method<&Node::runAction>},
        {"stopAction", method<&Node::stopAction>},
        {"stopActionByTag", method<&Node::stopActionByTag>},
        {"stopAllActions", method<&Node::stopAllActions>},
        {"getActionByTag", method<&Node::getActionByTag>},
        {"getNumberOfRunningActions", method<&Node::getNumberOfRunningActions>},
    });
    defineClassOf<Scene>(L, ScriptName<Node>::value, {{"create", function<&Scene::create>}});
    defineClassOf<Layer>(L, ScriptName<Node>::value, {{"create", function<&Layer::create>}});
    defineClassOf<LayerColor>(L, ScriptName<Layer>::value, {{"create", layerColorCreate}});
    defineClassOf<Sprite>(L, ScriptName<Node>::value, {
        {"create", spriteCreate},
        {"createWithSpriteFrameName", function<&Sprite::createWithSpriteFrameName>},
        {"createWithSpriteFrame", function<&Sprite::createWithSpriteFrame>},
        {"createWithTexture", function<static_cast<Sprite* (*)(Texture2D*)>(&Sprite::createWithTexture)>},
        {"setTexture", spriteSetTexture},
        {"getTexture", method<&Sprite::getTexture>},
        {"setSpriteFrame", spriteSetSpriteFrame},
        {"getSpriteFrame", method<&Sprite::getSpriteFrame>},
        {"setTextureRect", method<static_cast<void (Sprite::*)(const Rect&, bool)>(&Sprite::setTextureRect)>},
        {"getTextureRect", method<&Sprite::getTextureRect>},
        {"setFlippedX", method<&Sprite::setFlippedX>},
        {"setFlippedY", method<&Sprite::setFlippedY>},
        {"isFlippedX", method<&Sprite::isFlippedX>},
        {"isFlippedY", method<&Sprite::isFlippedY>},
    });
    defineClassOf<TrueTypeLabel>(L, ScriptName<Node>::value, {
        {"create", trueTypeLabelCreate},
        {"setString", method<&TrueTypeLabel::setString>},
        {"getString", method<&TrueTypeLabel::getString>},
        {"setFontSize", method<&TrueTypeLabel::setFontSize>},
        {"getFontSize", method<&TrueTypeLabel::getFontSize>},
        {"setDimensions", method<&TrueTypeLabel::setDimensions>},
        {"getDimensions", method<&TrueTypeLabel::getDimensions>},
        {"setTextColor", method<&TrueTypeLabel::setTextColor>},
        {"getTextColor", method<&TrueTypeLabel::getTextColor>},
    });
    defineClassOf<BitmapFontLabel>(L, ScriptName<Node>::value, {
        {"create", bitmapFontLabelCreate},
        {"setString", method<&BitmapFontLabel::setString>},
        {"getString", method<&BitmapFontLabel::getString>},
        {"setWidthLimit", method<&BitmapFontLabel::setWidthLimit>},
    });
    registerAlignments(L);
}

}  // namespace engine::lua
