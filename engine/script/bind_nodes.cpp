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

// An argument counts as left out when it lies past the top of the stack or is nil. Both tests are
// needed, because lua_isnil is false for an index that holds no value. In addChild(child) the top
// is 2, so index 3 is absent by the first test; in addChild(child, nil) it is absent by the
// second.
bool isAbsent(lua_State* L, int index) { return index > lua_gettop(L) || lua_isnil(L, index); }

// An optional flag whose absence means true (the node methods' cleanup).
std::optional<bool> readFlagDefaultingTrue(lua_State* L, int index, const char* fn) {
    // A missing or nil flag gives true, while an explicit false is read and kept:
    // removeFromParent() passes true and removeFromParent(false) passes false. The result is empty
    // when the strict read fails, and the callers then do nothing.
    return isAbsent(L, index) ? std::optional<bool>(true) : readStrictBoolean(L, index, fn);
}

// node:addChild(child[, localZOrder[, tag or name]])
int nodeAddChild(lua_State* L) {
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    // The child is read once self is known to be a node, so the single null test below covers both
    // arguments.
    Node* child = self ? readObject<Node>(L, 2, fn) : nullptr;
    if (!child) return 0;
    // Without an order the one-argument addChild is called, which leaves the order to Node. A tag
    // or name is looked at only after a localZOrder, as the nested brackets of the signature say.
    if (isAbsent(L, 3)) {
        self->addChild(child);
        return 0;
    }
    const std::optional<int> z = readStrictInteger(L, 3, fn);
    // An order that is given but cannot be read as an integer adds nothing, rather than falling
    // back to the default order.
    if (!z) return 0;
    // The fourth argument chooses the overload by its exact Lua type. lua_isstring would not do
    // here, since it also accepts numbers: 7 has to become tag 7, not the name "7".
    if (isAbsent(L, 4)) {
        self->addChild(child, *z);
    } else if (lua_type(L, 4) == LUA_TSTRING) {
        self->addChild(child, *z, std::string(lua_tostring(L, 4)));
    } else if (const std::optional<int> tag = readStrictInteger(L, 4, fn)) {
        // Reached when the argument was read as a tag. A value that is neither text nor an integer
        // matches no branch, and the child is not added.
        self->addChild(child, *z, *tag);
    }
    return 0;
}

// node:removeFromParent([cleanup]) and node:removeAllChildren([cleanup])
template <void (Node::*Remove)(bool)>
int nodeRemoveWithCleanup(lua_State* L) {
    // The method to call is a template argument, so each use in the registration becomes a plain
    // function that Lua can call, and the two removing methods share one way of reading their
    // flag.
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    const std::optional<bool> cleanup = self ? readFlagDefaultingTrue(L, 2, fn) : std::nullopt;
    // This tests whether a flag was read, not what it says: false still removes, with cleanup
    // passed as false. An empty optional means that self or the flag could not be read, and
    // nothing is removed.
    if (cleanup) (self->*Remove)(*cleanup);
    return 0;
}

// Reads self, child and cleanup as a chain in which a failed read leaves the later arguments
// unread and ends with an empty cleanup.
int nodeRemoveChild(lua_State* L) {
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    Node* child = self ? readObject<Node>(L, 2, fn) : nullptr;
    const std::optional<bool> cleanup = child ? readFlagDefaultingTrue(L, 3, fn) : std::nullopt;
    // A filled cleanup implies that child was found, and a found child implies self, so neither
    // pointer needs another null test.
    if (cleanup) self->removeChild(child, *cleanup);
    return 0;
}

int nodeRemoveChildByTag(lua_State* L) {
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    // The optional keeps a failed read apart from tag 0, which is an ordinary value here. A plain
    // int would need some tag set aside to mean failure.
    const std::optional<int> tag = self ? readStrictInteger(L, 2, fn) : std::nullopt;
    const std::optional<bool> cleanup = tag ? readFlagDefaultingTrue(L, 3, fn) : std::nullopt;
    // As in nodeRemoveChild, a filled cleanup is proof that the arguments before it were read, so
    // the tag can be dereferenced without a test of its own.
    if (cleanup) self->removeChildByTag(*tag, *cleanup);
    return 0;
}

// node:setPosition(x, y) or node:setPosition({x =, y =}); the same for the anchor point.
template <void (Node::*Setter)(Vec2)>
int nodeSetPoint(lua_State* L) {
    // One body serves the position and the anchor point, since both setters take a Vec2. What the
    // numbers mean, units of the parent's space or fractions of the size, is left to the setter.
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    // Reading starts at index 2 because the colon call puts the node at index 1. Both call forms
    // arrive as one Vec2, so the code below need not know which was used.
    const std::optional<Vec2> point = self ? readPointArguments(L, 2, fn) : std::nullopt;
    // The setter runs with a complete point or not at all; a failed read leaves the node where it
    // was.
    if (point) (self->*Setter)(*point);
    return 0;
}

// node:setContentSize(width, height) or node:setContentSize({width =, height =})
int nodeSetContentSize(lua_State* L) {
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    // Works like nodeSetPoint with a size in place of a point: two numbers or one table from index
    // 2 on, and an empty result when they cannot be read.
    const std::optional<Size> size = self ? readSizeArguments(L, 2, fn) : std::nullopt;
    if (size) self->setContentSize(*size);
    return 0;
}

// node:setScale(scale) or node:setScale(scaleX, scaleY)
int nodeSetScale(lua_State* L) {
    const char* fn = functionName(L);
    Node* self = readObject<Node>(L, 1, fn);
    // The first factor is required. Testing the optional rather than the number lets a scale of 0
    // through.
    const std::optional<double> x = self ? readStrictNumber(L, 2, fn) : std::nullopt;
    if (!x) return 0;
    // A missing second factor copies the first: setScale(2) gives x = 2 and y = 2, and setScale(2,
    // 3) gives x = 2 and y = 3. setScale(2, nil) counts as the one-factor form.
    const std::optional<double> y = isAbsent(L, 3) ? x : readStrictNumber(L, 3, fn);
    // Both factors are applied in one call or neither is. If scaleY is given but cannot be read,
    // the horizontal scale also stays as it was. Lua's doubles are narrowed to the floats that the
    // node takes.
    if (y) self->setScale(static_cast<float>(*x), static_cast<float>(*y));
    return 0;
}

// engine.Sprite.create([file])
int spriteCreate(lua_State* L) {
    // No argument and nil both ask for an empty sprite, so a script that passes a variable holding
    // nil gets a sprite without a picture, not a failed call.
    if (isAbsent(L, 1)) return returnObject(L, Sprite::create());
    const std::optional<std::string> file = readStrictText(L, 1, functionName(L));
    // Returning 0 hands Lua no results, so a script that assigns the call to a variable finds nil
    // in it. The other create functions here end a failed read in the same way.
    if (!file) return 0;
    return returnObject(L, Sprite::create(*file));
}

// sprite:setTexture(texture or picture file name); nil shows nothing.
int spriteSetTexture(lua_State* L) {
    const char* fn = functionName(L);
    Sprite* self = readObject<Sprite>(L, 1, fn);
    // Self gets its own test because the two branches below read argument 2 in different ways and
    // could not share one result.
    if (!self) return 0;
    if (lua_type(L, 2) == LUA_TSTRING) {
        // The name goes through the shared texture cache, so a picture that is already loaded is
        // reused. The branch compares the exact type, which keeps a number from being taken as a
        // file name.
        self->setTexture(TextureCache::getInstance().addImage(lua_tostring(L, 2)));
    } else if (const std::optional<Texture2D*> texture = Value<Texture2D*>::read(L, 2, fn)) {
        // The pointer sits inside an optional to keep two cases apart. A filled optional that
        // holds null is a nil argument and takes the texture away; an empty optional is an
        // argument that could not be read, and the sprite keeps its texture.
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
        // The name is looked up among the frames the cache already holds, so the sheet it belongs
        // to has to be added first, for example with addSpriteFramesWithFile.
        self->setSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(lua_tostring(L, 2)));
    } else if (SpriteFrame* frame = readObject<SpriteFrame>(L, 2, fn)) {
        // Unlike spriteSetTexture this reads a plain pointer, so nil and an object of another
        // class end alike: the sprite keeps the frame it has.
        self->setSpriteFrame(frame);
    }
    return 0;
}

// engine.LayerColor.create([colour[, width, height]])
int layerColorCreate(lua_State* L) {
    const char* fn = functionName(L);
    // The arguments are peeled off from the left, and each missing one selects a shorter
    // LayerColor::create. This form takes neither colour nor size.
    if (isAbsent(L, 1)) return returnObject(L, LayerColor::create());
    const std::optional<Color4B> color = readColor4(L, 1, fn);
    if (!color) return 0;
    // A colour without a size leaves the size to LayerColor. This test has to come before the size
    // is read, since a missing size is allowed and must not count as a failed read.
    if (isAbsent(L, 2)) return returnObject(L, LayerColor::create(*color));
    // The size starts at index 2, so width and height are arguments 2 and 3: create(color, 200,
    // 100) makes a layer 200 wide and 100 high.
    const std::optional<Size> size = readSizeArguments(L, 2, fn);
    // A size that is present but unreadable gives no layer at all, rather than one of the window's
    // size.
    if (!size) return 0;
    return returnObject(L, LayerColor::create(*color, size->width, size->height));
}

// engine.TrueTypeLabel.create(text, fontFile, fontSize[, dimensions[, horizontal[, vertical]]])
int trueTypeLabelCreate(lua_State* L) {
    const char* fn = functionName(L);
    // The three required arguments are read in order, and a failure leaves the later ones unread,
    // so the one test of fontSize below stands for text, font and size together.
    const std::optional<std::string> text = readStrictText(L, 1, fn);
    const std::optional<std::string> font = text ? readStrictText(L, 2, fn) : std::nullopt;
    const std::optional<double> fontSize = font ? readStrictNumber(L, 3, fn) : std::nullopt;
    if (!fontSize) return 0;
    // Each optional argument has a default of its own, so nil can hold a place: create("Hi",
    // "a.ttf", 24, nil, engine.TextHAlignment.Center) keeps Size() and Top and changes just the
    // horizontal alignment.
    const std::optional<Size> dimensions = isAbsent(L, 4) ? Size() : readSize(L, 4, fn);
    const std::optional<TextHAlignment> horizontal =
        isAbsent(L, 5) ? TextHAlignment::Left : Value<TextHAlignment>::read(L, 5, fn);
    const std::optional<TextVAlignment> vertical =
        isAbsent(L, 6) ? TextVAlignment::Top : Value<TextVAlignment>::read(L, 6, fn);
    // A default fills its optional, so an empty one here means a value that was given but could
    // not be read. The label is then not created, instead of being created with a default the
    // script did not ask for.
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
    // The conditional turns the plain 0.0 into a filled optional, which keeps the default apart
    // from a failed read. A script may pass nil here to set an alignment without a limit.
    const std::optional<double> widthLimit = isAbsent(L, 3) ? 0.0 : readStrictNumber(L, 3, fn);
    const std::optional<TextHAlignment> alignment =
        isAbsent(L, 4) ? TextHAlignment::Left : Value<TextHAlignment>::read(L, 4, fn);
    // By now text and font are known to be filled, so these two are the last that can still stop
    // the label from being created.
    if (!widthLimit || !alignment) return 0;
    return returnObject(L, BitmapFontLabel::create(*text, *font, static_cast<float>(*widthLimit), *alignment));
}

// Gives scripts names for the alignments that the label create functions read. The numbers are
// written out here rather than taken from the C++ enumerators, so a change to TextHAlignment or
// TextVAlignment has to be repeated in these lists.
void registerAlignments(lua_State* L) {
    defineEnum(L, "engine.TextHAlignment", "Horizontal alignment of a label's lines.",
               {{"Left", 0}, {"Center", 1}, {"Right", 2}});
    defineEnum(L, "engine.TextVAlignment", "Vertical alignment of a label's text in its dimensions.",
               {{"Top", 0}, {"Center", 1}, {"Bottom", 2}});
}

}  // namespace

// Fills the Lua state with the classes from base to derived: Ref, Node, then the kinds of node.
// Each class names its parent by script name and is defined after it; a new class belongs after
// its own base.
void registerRefAndNodeBindings(lua_State* L) {
    defineValueShapes(L);
    // The null parent makes Ref the root of the class tree. It has no create function, so scripts
    // meet it through the classes below, and a retain made in Lua has to be paired with a release
    // made there.
    defineClassOf<Ref>(L, nullptr, "The reference-counted base of every engine object.", {
        boundMethod<&Ref::retain>("retain", "", "Takes one reference: the object lives until a matching release."),
        boundMethod<&Ref::release>("release", "", "Gives one reference back; the last one destroys the object."),
        boundMethod<&Ref::autorelease>("autorelease", "",
                                       "Hands one reference to the release at the end of the frame."),
        boundMethod<&Ref::getReferenceCount>("getReferenceCount", "", "The number of references held."),
    });
    // Two kinds of entry are mixed here. boundMethod takes a member with one fixed signature
    // directly from C++, while luaMethod names a hand-written function above, used where arguments
    // may be left out or may take several forms. For luaMethod the signature is plain text, so a
    // change to the function's arguments must be made in that text too.
    defineClassOf<Node>(L, ScriptName<Ref>::value, "A node of the scene graph: position, size, children, actions.", {
        boundFunction<&Node::create>("create", "", "A new empty node (released at the end of the frame unless kept)."),
        luaMethod("addChild", nodeAddChild, "child: engine.Node, localZOrder?: integer, tagOrName?: integer|string", "",
                  "Adds child, drawn in localZOrder order (0 when left out), with a tag (number) or name (text)."),
        luaMethod("removeFromParent", nodeRemoveWithCleanup<&Node::removeFromParent>, "cleanup?: boolean", "",
                  "Takes the node off its parent; cleanup (default true) also stops its actions and timers."),
        luaMethod("removeChild", nodeRemoveChild, "child: engine.Node, cleanup?: boolean", "",
                  "Takes child off this node; cleanup defaults to true."),
        luaMethod("removeChildByTag", nodeRemoveChildByTag, "tag: integer, cleanup?: boolean", "",
                  "Takes the first child with tag off this node; cleanup defaults to true."),
        luaMethod("removeAllChildren", nodeRemoveWithCleanup<&Node::removeAllChildren>, "cleanup?: boolean", "",
                  "Takes every child off this node; cleanup defaults to true."),
        boundMethod<&Node::getChildByTag>("getChildByTag", "tag", "The first child with tag, or nil."),
        boundMethod<&Node::getChildByName>("getChildByName", "name", "The first child with name, or nil."),
        boundMethod<&Node::getChildren>("getChildren", "", "The children in drawing order, as an array."),
        boundMethod<&Node::getChildrenCount>("getChildrenCount", "", "The number of children."),
        boundMethod<&Node::getParent>("getParent", "", "The parent node, or nil."),
        boundMethod<&Node::setLocalZOrder>("setLocalZOrder", "localZOrder",
                                           "Sets the order among siblings: higher draws later (on top)."),
        boundMethod<&Node::getLocalZOrder>("getLocalZOrder", "", "The order among siblings."),
        boundMethod<&Node::setGlobalZOrder>("setGlobalZOrder", "globalZOrder",
                                            "Sets the depth the renderer sorts by, across the whole scene."),
        boundMethod<&Node::getGlobalZOrder>("getGlobalZOrder", "", "The depth the renderer sorts by."),
        boundMethod<&Node::setTag>("setTag", "tag", "Sets the number getChildByTag finds the node by."),
        boundMethod<&Node::getTag>("getTag", "", "The node's tag."),
        boundMethod<&Node::setName>("setName", "name", "Sets the text getChildByName finds the node by."),
        boundMethod<&Node::getName>("getName", "", "The node's name."),
        luaMethod("setPosition", nodeSetPoint<static_cast<void (Node::*)(Vec2)>(&Node::setPosition)>,
                  "x: number|engine.Point, y?: number", "",
                  "Places the anchor point at (x, y) in the parent's space; takes two numbers or a point."),
        boundMethod<&Node::getPosition>("getPosition", "", "The position in the parent's space."),
        luaMethod("setAnchorPoint", nodeSetPoint<&Node::setAnchorPoint>, "x: number|engine.Point, y?: number", "",
                  "Sets the point of the node that its position names, as fractions of its size (0.5, 0.5 centre)."),
        boundMethod<&Node::getAnchorPoint>("getAnchorPoint", "", "The anchor point, as fractions of the size."),
        luaMethod("setContentSize", nodeSetContentSize, "width: number|engine.Size, height?: number", "",
                  "Sets the node's own size; takes two numbers or a size."),
        boundMethod<&Node::getContentSize>("getContentSize", "", "The node's own size, before scaling."),
        boundMethod<&Node::getBoundingBox>("getBoundingBox", "",
                                           "The node's rectangle in its parent's space, scaled and rotated."),
        luaMethod("setScale", nodeSetScale, "scale: number, scaleY?: number", "",
                  "Scales both ways by scale, or horizontally by scale and vertically by scaleY."),
        boundMethod<&Node::setScaleX>("setScaleX", "scaleX", "Sets the horizontal scale."),
        boundMethod<&Node::setScaleY>("setScaleY", "scaleY", "Sets the vertical scale."),
        boundMethod<&Node::getScaleX>("getScaleX", "", "The horizontal scale."),
        boundMethod<&Node::getScaleY>("getScaleY", "", "The vertical scale."),
        boundMethod<&Node::setRotation>("setRotation", "degrees", "Sets the rotation, clockwise in degrees."),
        boundMethod<&Node::getRotation>("getRotation", "", "The rotation, clockwise in degrees."),
        boundMethod<&Node::setOpacity>("setOpacity", "opacity", "Sets the opacity, 0 (invisible) to 255."),
        boundMethod<&Node::getOpacity>("getOpacity", "", "The node's own opacity, 0 to 255."),
        boundMethod<&Node::setCascadeOpacityEnabled>("setCascadeOpacityEnabled", "enabled",
                                                     "Whether the children's opacity is multiplied by this node's."),
        boundMethod<&Node::setColor>("setColor", "color", "Sets the tint its picture or text is multiplied by."),
        boundMethod<&Node::getColor>("getColor", "", "The tint."),
        boundMethod<&Node::setVisible>("setVisible", "visible", "Shows or hides the node and its children."),
        boundMethod<&Node::isVisible>("isVisible", "", "Whether the node is shown."),
        boundMethod<&Node::isRunning>("isRunning", "", "Whether the node is in the running scene."),
        boundMethod<&Node::convertToNodeSpace>("convertToNodeSpace", "worldPoint",
                                               "A point of the window (world space) in this node's space."),
        boundMethod<&Node::convertToWorldSpace>("convertToWorldSpace", "nodePoint",
                                                "A point of this node's space in the window (world space)."),
        boundMethod<&Node::runAction>("runAction", "action", "Starts action on this node and returns it."),
        boundMethod<&Node::stopAction>("stopAction", "action", "Stops action on this node."),
        boundMethod<&Node::stopActionByTag>("stopActionByTag", "tag", "Stops the first running action with tag."),
        boundMethod<&Node::stopAllActions>("stopAllActions", "", "Stops every action on this node."),
        boundMethod<&Node::getActionByTag>("getActionByTag", "tag", "The first running action with tag, or nil."),
        boundMethod<&Node::getNumberOfRunningActions>("getNumberOfRunningActions", "",
                                                      "The number of actions running on this node."),
    });
    // Scene adds just a create function that returns its own class; adding children, moving and
    // running actions come from Node, the parent named here.
    defineClassOf<Scene>(L, ScriptName<Node>::value, "The root of what is drawn; the director runs one at a time.",
                         {boundFunction<&Scene::create>("create", "", "A new empty scene.")});
    defineClassOf<Layer>(L, ScriptName<Node>::value, "A full-window node that groups a screen's content.",
                         {boundFunction<&Layer::create>("create", "", "A new layer the size of the window.")});
    // The parent is Layer, not Node, which gives the chain LayerColor, Layer, Node, Ref. The
    // create function is hand-written because it covers three C++ overloads.
    defineClassOf<LayerColor>(L, ScriptName<Layer>::value, "A layer filled with one colour and opacity.", {
        luaFunction("create", layerColorCreate, "color?: engine.Color4, width?: number, height?: number",
                    "engine.LayerColor",
                    "A new colour layer (transparent black when no colour), the window's size unless given."),
    });
    // The casts on createWithTexture and setTextureRect name one exact signature for the binder.
    // Without a cast an overloaded name would not tell the compiler which function is meant.
    // setTexture and setSpriteFrame are hand-written since each accepts an object or a name.
    defineClassOf<Sprite>(L, ScriptName<Node>::value, "A picture: a texture, or a rectangle of one.", {
        luaFunction("create", spriteCreate, "file?: string", "engine.Sprite",
                    "A new sprite of the picture file (found on the search paths), or an empty one; nil when the "
                    "file does not load."),
        boundFunction<&Sprite::createWithSpriteFrameName>("createWithSpriteFrameName", "frameName",
                                                          "A new sprite of a frame of the sprite-frame cache."),
        boundFunction<&Sprite::createWithSpriteFrame>("createWithSpriteFrame", "frame", "A new sprite of frame."),
        boundFunction<static_cast<Sprite* (*)(Texture2D*)>(&Sprite::createWithTexture)>(
            "createWithTexture", "texture", "A new sprite of the whole texture."),
        luaMethod("setTexture", spriteSetTexture, "texture: engine.Texture2D|string", "",
                  "Shows a texture, or the picture file of that name; nil shows nothing."),
        boundMethod<&Sprite::getTexture>("getTexture", "", "The texture shown, or nil."),
        luaMethod("setSpriteFrame", spriteSetSpriteFrame, "frame: engine.SpriteFrame|string", "",
                  "Shows a sprite frame, or the cached frame of that name."),
        boundMethod<&Sprite::getSpriteFrame>("getSpriteFrame", "", "The frame shown, or nil."),
        boundMethod<static_cast<void (Sprite::*)(const Rect&, bool)>(&Sprite::setTextureRect)>(
            "setTextureRect", "rect, rotated?", "Shows the rectangle of the texture, in pixels."),
        boundMethod<&Sprite::getTextureRect>("getTextureRect", "", "The rectangle of the texture shown."),
        boundMethod<&Sprite::setFlippedX>("setFlippedX", "flipped", "Mirrors the picture left to right."),
        boundMethod<&Sprite::setFlippedY>("setFlippedY", "flipped", "Mirrors the picture top to bottom."),
        boundMethod<&Sprite::isFlippedX>("isFlippedX", "", "Whether the picture is mirrored left to right."),
        boundMethod<&Sprite::isFlippedY>("isFlippedY", "", "Whether the picture is mirrored top to bottom."),
    });
    // Only create needs a function of its own, for its three optional arguments. The rest are
    // plain getters and setters bound straight from the C++ class.
    defineClassOf<TrueTypeLabel>(L, ScriptName<Node>::value, "A line of text drawn with a TrueType font file.", {
        luaFunction("create", trueTypeLabelCreate,
                    "text: string, fontFile: string, fontSize: number, dimensions?: engine.Size, "
                    "horizontal?: engine.TextHAlignment, vertical?: engine.TextVAlignment",
                    "engine.TrueTypeLabel",
                    "A new label; dimensions {0, 0} (the default) fit the text, alignments default to Left, Top."),
        boundMethod<&TrueTypeLabel::setString>("setString", "text", "Replaces the text."),
        boundMethod<&TrueTypeLabel::getString>("getString", "", "The text."),
        boundMethod<&TrueTypeLabel::setFontSize>("setFontSize", "fontSize", "Sets the font size in design units."),
        boundMethod<&TrueTypeLabel::getFontSize>("getFontSize", "", "The font size."),
        boundMethod<&TrueTypeLabel::setDimensions>("setDimensions", "dimensions",
                                                   "Sets the box the text is aligned in; {0, 0} fits the text."),
        boundMethod<&TrueTypeLabel::getDimensions>("getDimensions", "", "The box the text is aligned in."),
        boundMethod<&TrueTypeLabel::setTextColor>("setTextColor", "color", "Sets the colour of the glyphs."),
        boundMethod<&TrueTypeLabel::getTextColor>("getTextColor", "", "The colour of the glyphs."),
    });
    defineClassOf<BitmapFontLabel>(L, ScriptName<Node>::value, "Text drawn with a bitmap font (.fnt and its page).", {
        luaFunction("create", bitmapFontLabelCreate,
                    "text: string, fntFile: string, widthLimit?: number, alignment?: engine.TextHAlignment",
                    "engine.BitmapFontLabel",
                    "A new label; widthLimit 0 (the default) never wraps, alignment defaults to Left."),
        boundMethod<&BitmapFontLabel::setString>("setString", "text", "Replaces the text."),
        boundMethod<&BitmapFontLabel::getString>("getString", "", "The text."),
        boundMethod<&BitmapFontLabel::setWidthLimit>("setWidthLimit", "widthLimit",
                                                     "Wraps lines wider than widthLimit; 0 never wraps."),
    });
    // The label signatures above mention the alignment enums as text, and their values are read
    // when a label is created, so defining the enums after the labels is early enough.
    registerAlignments(L);
}

}  // namespace engine::lua
