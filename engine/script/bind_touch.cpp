// Bindings of touch input: the listener base, the one-by-one touch listener with Lua
// functions for its phases, and the event dispatcher (singleton table) to register it.
//
// A touch reaches Lua as a table {id =, x =, y =, previousX =, previousY =, startX =,
// startY =} in design units; the began function claims the touch by returning true.
#include <iterator>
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

// The fields of the touch record, as handlers get it and as the reference describes it.
struct TouchField {
    // The key in the table that handlers receive, and also the field's name in the described
    // shape.
    const char* name;
    const char* kind;
    // Empty for the y of a pair, whose x row carries the description.
    const char* summary;
    // Reads the value from the live touch. The lambdas in the table capture nothing, so they
    // convert to this plain function pointer, and all return double because lua_pushnumber takes
    // one.
    double (*read)(const Touch& touch);
};
// The one list behind both pushTouch and defineTouchShape: a row added here reaches the handlers
// and the described shape together, so the two cannot drift apart.
const TouchField kTouchFields[] = {
    {"id", "integer", "the finger's number, the same from began to ended",
     [](const Touch& t) { return double(t.getId()); }},
    {"x", "number", "where the finger is, in design units", [](const Touch& t) { return double(t.getLocation().x); }},
    {"y", "number", "", [](const Touch& t) { return double(t.getLocation().y); }},
    {"previousX", "number", "where it was at the previous report",
     [](const Touch& t) { return double(t.getPreviousLocation().x); }},
    {"previousY", "number", "", [](const Touch& t) { return double(t.getPreviousLocation().y); }},
    {"startX", "number", "where it began", [](const Touch& t) { return double(t.getStartLocation().x); }},
    {"startY", "number", "", [](const Touch& t) { return double(t.getStartLocation().y); }},
};
// The handler signatures in registerTouchBindings spell this name out as text, so renaming it
// means changing them as well.
constexpr const char* kTouchShape = "engine.Touch";

// Leaves one new table on the stack. It is a copy of the numbers at this moment: a handler that
// stores it will not see the finger move on.
void pushTouch(lua_State* L, const Touch& touch) {
    // No array slots and one named slot per row, seven at present, so the table need not grow
    // while it is filled.
    lua_createtable(L, 0, static_cast<int>(std::size(kTouchFields)));
    for (const TouchField& field : kTouchFields) {
        lua_pushnumber(L, field.read(touch));
        // The table lies at -2 because the number was pushed on top of it. lua_setfield pops that
        // number, which brings the table back to the top for the next row.
        lua_setfield(L, -2, field.name);
    }
}

void defineTouchShape(lua_State* L) {
    ApiShape shape{kTouchShape, "A touch as its handlers get it, in design units with y up.", {}};
    for (const TouchField& field : kTouchFields) shape.fields.push_back({field.name, field.kind, false, field.summary});
    defineShape(L, std::move(shape));
}

// Calls function with the touch; true when it ran and its first result is true.
bool callWithTouch(const FunctionRef& function, Touch* touch, int results, const char* what) {
    // Set by the lambda below, because the Lua state reaches this function only through callWith
    // and is needed again afterwards to read the result.
    lua_State* state = nullptr;
    const bool ran = function.callWith(what, results, [&](lua_State* L) {
        state = L;
        pushTouch(L, *touch);
        return 1;
    });
    // After a failed call there is no result to read or pop, so the touch counts as unclaimed.
    if (!ran) return false;
    // The count is tested first, since with 0 results the top of the stack would belong to someone
    // else. lua_toboolean follows Lua's own rule, so every value except false and nil claims the
    // touch, even 0.
    const bool claimed = results > 0 && lua_toboolean(state, -1);
    // Takes off exactly the results that were asked for, so repeated touches do not fill the
    // stack. With 0 results it does nothing.
    lua_pop(state, results);
    return claimed;
}

// The Lua function at argument 2, or an empty holder for nil (which clears the phase).
// False when the argument is neither.
bool readHandler(lua_State* L, std::shared_ptr<FunctionRef>& r_function) {
    if (lua_isnoneornil(L, 2)) {
        // True with an empty holder means that the script wants the handler removed. Callers must
        // therefore test the return value first and the holder second.
        r_function.reset();
        return true;
    }
    // The holder comes back empty when the value is not a function, which leads to the complaint
    // and the false below.
    r_function = FunctionRef::create(L, 2);
    if (!r_function) complainAboutArgument(L, 2, functionName(L), "function");
    return r_function != nullptr;
}

// listener:setOnTouchBegan(function(touch) return claimed end)
int setOnTouchBegan(lua_State* L) {
    auto* self = readObject<EventListenerTouchOneByOne>(L, 1, functionName(L));
    std::shared_ptr<FunctionRef> function;
    // The order matters: the handler is not read unless self is a touch listener, and a rejected
    // handler leaves the present one in place.
    if (!self || !readHandler(L, function)) return 0;
    if (!function) {
        self->onTouchBegan = nullptr;
        return 0;
    }
    // The lambda holds a shared pointer of its own, so the Lua function stays reachable for as
    // long as the listener keeps this callback. Setting another handler, or nil, drops that hold.
    self->onTouchBegan = [function](Touch* touch, Event*) {
        return callWithTouch(*function, touch, 1, "onTouchBegan");
    };
    return 0;
}

// listener:setOnTouchMoved / setOnTouchEnded / setOnTouchCancelled(function(touch) end)
template <EventListenerTouchOneByOne::PhaseCallback EventListenerTouchOneByOne::*Phase>
int setOnTouchPhase(lua_State* L) {
    // Shared by the moved, ended and cancelled phases. The callback member is the template
    // argument, so each phase gets its own Lua-callable function. The began phase stands apart
    // because its callback has to return whether the touch is claimed.
    auto* self = readObject<EventListenerTouchOneByOne>(L, 1, functionName(L));
    std::shared_ptr<FunctionRef> function;
    if (!self || !readHandler(L, function)) return 0;
    if (!function) {
        self->*Phase = nullptr;
        return 0;
    }
    // Asks for 0 results, so whatever the handler returns is ignored; the claim was settled when
    // the touch began.
    self->*Phase = [function](Touch* touch, Event*) { callWithTouch(*function, touch, 0, "touch handler"); };
    return 0;
}

// Asks the director on each call instead of keeping a pointer, so the bindings hold no copy of
// their own.
EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// engine.EventDispatcher:removeListenersForNode(node[, recursive])
int removeListenersForNode(lua_State* L) {
    const char* fn = functionName(L);
    Node* node = readObject<Node>(L, 2, fn);
    const std::optional<bool> recursive = node ? readStrictBoolean(L, 3, fn) : std::nullopt;
    // Tests that the flag was read, not that it is true: with false the listeners of the node
    // itself are still unregistered, while its children keep theirs.
    if (recursive) dispatcher()->removeListenersForNode(node, *recursive);
    return 0;
}

}  // namespace

// Describes the touch table first, then defines the listener base, the touch listener derived from
// it, and last the dispatcher. In a script the same parts follow one another: create a listener,
// set its handlers, then register it with the dispatcher so that it hears touches.
void registerTouchBindings(lua_State* L) {
    defineTouchShape(L);
    // The base has no create function; scripts make the derived touch listener and inherit these
    // switches from here.
    defineClassOf<EventListener>(L, ScriptName<Ref>::value, "Receives events while registered with the dispatcher.", {
        boundMethod<&EventListener::setEnabled>("setEnabled", "enabled", "Turns the listener on or off."),
        boundMethod<&EventListener::isEnabled>("isEnabled", "", "Whether the listener is on."),
        boundMethod<&EventListener::isRegistered>("isRegistered", "", "Whether the dispatcher holds the listener."),
    });
    defineClassOf<EventListenerTouchOneByOne>(L, ScriptName<EventListener>::value,
                                              "Lua functions for the phases of one touch at a time.", {
        boundFunction<&EventListenerTouchOneByOne::create>("create", "", "A new touch listener without handlers."),
        boundMethod<&EventListenerTouchOneByOne::setSwallowTouches>(
            "setSwallowTouches", "swallow", "Whether a touch this listener claims reaches no listener after it."),
        boundMethod<&EventListenerTouchOneByOne::isSwallowTouches>("isSwallowTouches", "",
                                                                   "Whether claimed touches are swallowed."),
        luaMethod("setOnTouchBegan", setOnTouchBegan, "handler: fun(touch: engine.Touch): boolean", "",
                  "Called when a finger goes down; only a touch it returns true for is claimed and gets the other "
                  "phases. nil removes it."),
        luaMethod("setOnTouchMoved", setOnTouchPhase<&EventListenerTouchOneByOne::onTouchMoved>,
                  "handler: fun(touch: engine.Touch)", "", "Called when a claimed touch moves; nil removes it."),
        luaMethod("setOnTouchEnded", setOnTouchPhase<&EventListenerTouchOneByOne::onTouchEnded>,
                  "handler: fun(touch: engine.Touch)", "", "Called when a claimed touch lifts; nil removes it."),
        luaMethod("setOnTouchCancelled", setOnTouchPhase<&EventListenerTouchOneByOne::onTouchCancelled>,
                  "handler: fun(touch: engine.Touch)", "",
                  "Called when the system takes a claimed touch away; nil removes it."),
    });
    // A listener is registered either for a node or at a fixed priority, and the two calls place
    // it differently in the order of hearing. removeListenersForNode is hand-written because its
    // second argument may be left out.
    defineSingletonTable(L, "engine.EventDispatcher", "Delivers touches and events to the registered listeners.", {
        boundSingletonCall<&dispatcher, &EventDispatcher::addSceneGraphListener>(
            "addSceneGraphListener", "listener, node",
            "Registers listener for node: it hears while node is in the running scene, nodes drawn on top first."),
        boundSingletonCall<&dispatcher, &EventDispatcher::addFixedPriorityListener>(
            "addFixedPriorityListener", "listener, priority",
            "Registers listener at a fixed priority, not 0: negative ones hear before the scene's nodes, "
            "positive ones after, lower first."),
        boundSingletonCall<&dispatcher, &EventDispatcher::removeListener>("removeListener", "listener",
                                                                          "Unregisters listener."),
        luaSingletonCall("removeListenersForNode", removeListenersForNode, "node: engine.Node, recursive?: boolean", "",
                         "Unregisters the listeners of node (and of its children when recursive)."),
    });
}

}  // namespace engine::lua
