// Bindings of touch input: the listener base, the one-by-one touch listener with Lua
// functions for its phases, and the event dispatcher (singleton table) to register it.
//
// A touch reaches Lua as a table {id =, x =, y =, previousX =, previousY =, startX =,
// startY =} in design units; the began function claims the touch by returning true.
#include <lua.hpp>
#include "engine/2d/node.h"
#include "engine/app/director.h"
#include "engine/platform/event_listener_touch.h"
#include "engine/platform/touch.h"
#include "engine/script/engine_bindings.h"
#include "engine/script/lua_binder.h"
#include "engine/script/lua_function_ref.h"

namespace engine::lua {

namespace {

void setField(lua_State* L, const char* name, double value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
}

void pushTouch(lua_State* L, const Touch& touch) {
    lua_createtable(L, 0, 7);
    setField(L, "id", touch.getId());
    setField(L, "x", touch.getLocation().x);
    setField(L, "y", touch.getLocation().y);
    setField(L, "previousX", touch.getPreviousLocation().x);
    setField(L, "previousY", touch.getPreviousLocation().y);
    setField(L, "startX", touch.getStartLocation().x);
    setField(L, "startY", touch.getStartLocation().y);
}

// Calls function with the touch; true when it ran and its first result is true.
bool callWithTouch(const FunctionRef& function, Touch* touch, int results, const char* what) {
    lua_State* state = nullptr;
    const bool ran = function.callWith(what, results, [&](lua_State* L) {
        state = L;
        pushTouch(L, *touch);
        return 1;
    });
    if (!ran) return false;
    const bool claimed = results > 0 && lua_toboolean(state, -1);
    lua_pop(state, results);
    return claimed;
}

// The Lua function at argument 2, or an empty holder for nil (which clears the phase).
// False when the argument is neither.
bool readHandler(lua_State* L, std::shared_ptr<FunctionRef>& r_function) {
    if (lua_isnoneornil(L, 2)) {
        r_function.reset();
        return true;
    }
    r_function = FunctionRef::create(L, 2);
    if (!r_function) complainAboutArgument(L, 2, functionName(L), "function");
    return r_function != nullptr;
}

// listener:setOnTouchBegan(function(touch) return claimed end)
int setOnTouchBegan(lua_State* L) {
    auto* self = readObject<EventListenerTouchOneByOne>(L, 1, functionName(L));
    std::shared_ptr<FunctionRef> function;
    if (!self || !readHandler(L, function)) return 0;
    if (!function) {
        self->onTouchBegan = nullptr;
        return 0;
    }
    self->onTouchBegan = [function](Touch* touch, Event*) {
        return callWithTouch(*function, touch, 1, "onTouchBegan");
    };
    return 0;
}

// listener:setOnTouchMoved / setOnTouchEnded / setOnTouchCancelled(function(touch) end)
template <EventListenerTouchOneByOne::PhaseCallback EventListenerTouchOneByOne::*Phase>
int setOnTouchPhase(lua_State* L) {
    auto* self = readObject<EventListenerTouchOneByOne>(L, 1, functionName(L));
    std::shared_ptr<FunctionRef> function;
    if (!self || !readHandler(L, function)) return 0;
    if (!function) {
        self->*Phase = nullptr;
        return 0;
    }
    self->*Phase = [function](Touch* touch, Event*) { callWithTouch(*function, touch, 0, "touch handler"); };
    return 0;
}

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// engine.EventDispatcher:removeListenersForNode(node[, recursive])
int removeListenersForNode(lua_State* L) {
    const char* fn = functionName(L);
    Node* node = readObject<Node>(L, 2, fn);
    const std::optional<bool> recursive = node ? readStrictBoolean(L, 3, fn) : std::nullopt;
    if (recursive) dispatcher()->removeListenersForNode(node, *recursive);
    return 0;
}

}  // namespace

void registerTouchBindings(lua_State* L) {
    defineClassOf<EventListener>(L, ScriptName<Ref>::value, {
        {"setEnabled", method<&EventListener::setEnabled>},
        {"isEnabled", method<&EventListener::isEnabled>},
        {"isRegistered", method<&EventListener::isRegistered>},
    });
    defineClassOf<EventListenerTouchOneByOne>(L, ScriptName<EventListener>::value, {
        {"create", function<&EventListenerTouchOneByOne::create>},
        {"setSwallowTouches", method<&EventListenerTouchOneByOne::setSwallowTouches>},
        {"isSwallowTouches", method<&EventListenerTouchOneByOne::isSwallowTouches>},
        {"setOnTouchBegan", setOnTouchBegan},
        {"setOnTouchMoved", setOnTouchPhase<&EventListenerTouchOneByOne::onTouchMoved>},
        {"setOnTouchEnded", setOnTouchPhase<&EventListenerTouchOneByOne::onTouchEnded>},
        {"setOnTouchCancelled", setOnTouchPhase<&EventListenerTouchOneByOne::onTouchCancelled>},
    });
    defineSingletonTable(L, "engine.EventDispatcher", {
        {"addSceneGraphListener", singletonMethod<&dispatcher, &EventDispatcher::addSceneGraphListener>},
        {"addFixedPriorityListener", singletonMethod<&dispatcher, &EventDispatcher::addFixedPriorityListener>},
        {"removeListener", singletonMethod<&dispatcher, &EventDispatcher::removeListener>},
        {"removeListenersForNode", removeListenersForNode},
    });
}

}  // namespace engine::lua
