// The script class name of each engine C++ class that scripts see, as a compile-time
// trait: ScriptName<engine::Sprite>::value is "engine.Sprite". The binders (lua_binder.h)
// use it to read and push objects of a parameter's or result's static type. A layer
// above the engine names its own classes with ENGINE_LUA_SCRIPT_NAME in its own header.
#pragma once

namespace engine {
// Declarations are enough here, since the classes serve only as template arguments below.
// Including this header therefore pulls in no engine class header, but code that casts or uses an
// object still needs the full definition.
class Ref;
class Node;
class Scene;
class Layer;
class LayerColor;
class Sprite;
class TrueTypeLabel;
class BitmapFontLabel;
class Texture2D;
class SpriteFrame;
class Animation;
class Action;
class FiniteTimeAction;
class ActionInterval;
class ActionInstant;
class CallFunc;
class DelayTime;
class FadeTo;
class FadeIn;
class FadeOut;
class MoveBy;
class MoveTo;
class ScaleTo;
class Sequence;
class Repeat;
class RepeatForever;
class Animate;
class EventListener;
class EventListenerTouchOneByOne;
namespace ui {
class Widget;
class ImageView;
}  // namespace ui
}  // namespace engine

namespace engine::lua {

// Left undefined on purpose of the lookup: asking for the name of a class without a specialisation
// fails to compile instead of giving a wrong name at run time. The match is exact, so a derived
// class does not take over its base's name.
template <typename T>
struct ScriptName;

}  // namespace engine::lua

// Defines a full specialisation by its qualified name, so it belongs at global scope, after this
// header and before the first use of the trait for that type. The use supplies the closing
// semicolon.
#define ENGINE_LUA_SCRIPT_NAME(Type, Name)                  \
    template <>                                             \
    struct engine::lua::ScriptName<Type> {                  \
        static constexpr const char* value = Name;          \
    }

// The same text as kRefTypeName in lua_object.h, the class pushObject falls back to; the two must
// stay equal. The names are matched as text at run time, so a misspelt one still compiles, and
// pushing with it logs an error and gives an engine.Ref value.
ENGINE_LUA_SCRIPT_NAME(engine::Ref, "engine.Ref");
ENGINE_LUA_SCRIPT_NAME(engine::Node, "engine.Node");
ENGINE_LUA_SCRIPT_NAME(engine::Scene, "engine.Scene");
ENGINE_LUA_SCRIPT_NAME(engine::Layer, "engine.Layer");
ENGINE_LUA_SCRIPT_NAME(engine::LayerColor, "engine.LayerColor");
ENGINE_LUA_SCRIPT_NAME(engine::Sprite, "engine.Sprite");
ENGINE_LUA_SCRIPT_NAME(engine::TrueTypeLabel, "engine.TrueTypeLabel");
ENGINE_LUA_SCRIPT_NAME(engine::BitmapFontLabel, "engine.BitmapFontLabel");
ENGINE_LUA_SCRIPT_NAME(engine::Texture2D, "engine.Texture2D");
ENGINE_LUA_SCRIPT_NAME(engine::SpriteFrame, "engine.SpriteFrame");
ENGINE_LUA_SCRIPT_NAME(engine::Animation, "engine.Animation");
ENGINE_LUA_SCRIPT_NAME(engine::Action, "engine.Action");
ENGINE_LUA_SCRIPT_NAME(engine::FiniteTimeAction, "engine.FiniteTimeAction");
ENGINE_LUA_SCRIPT_NAME(engine::ActionInterval, "engine.ActionInterval");
ENGINE_LUA_SCRIPT_NAME(engine::ActionInstant, "engine.ActionInstant");
ENGINE_LUA_SCRIPT_NAME(engine::CallFunc, "engine.CallFunc");
ENGINE_LUA_SCRIPT_NAME(engine::DelayTime, "engine.DelayTime");
ENGINE_LUA_SCRIPT_NAME(engine::FadeTo, "engine.FadeTo");
ENGINE_LUA_SCRIPT_NAME(engine::FadeIn, "engine.FadeIn");
ENGINE_LUA_SCRIPT_NAME(engine::FadeOut, "engine.FadeOut");
ENGINE_LUA_SCRIPT_NAME(engine::MoveBy, "engine.MoveBy");
ENGINE_LUA_SCRIPT_NAME(engine::MoveTo, "engine.MoveTo");
ENGINE_LUA_SCRIPT_NAME(engine::ScaleTo, "engine.ScaleTo");
ENGINE_LUA_SCRIPT_NAME(engine::Sequence, "engine.Sequence");
ENGINE_LUA_SCRIPT_NAME(engine::Repeat, "engine.Repeat");
ENGINE_LUA_SCRIPT_NAME(engine::RepeatForever, "engine.RepeatForever");
ENGINE_LUA_SCRIPT_NAME(engine::Animate, "engine.Animate");
ENGINE_LUA_SCRIPT_NAME(engine::EventListener, "engine.EventListener");
ENGINE_LUA_SCRIPT_NAME(engine::EventListenerTouchOneByOne, "engine.EventListenerTouchOneByOne");
// The C++ namespace ui does not appear in the script name, so these two share the flat "engine."
// names with the classes above and must not clash with them.
ENGINE_LUA_SCRIPT_NAME(engine::ui::Widget, "engine.Widget");
ENGINE_LUA_SCRIPT_NAME(engine::ui::ImageView, "engine.ImageView");
