// Bindings of the optional module "ui": Widget (touch, swallowing, a Lua click function)
// and ImageView.
#include <lua.hpp>
#include "engine/script/engine_bindings.h"
#include "engine/script/lua_binder.h"
#include "engine/script/lua_function_ref.h"
#include "engine/ui/image_view.h"
#include "engine/ui/widget.h"

namespace engine::lua {

namespace {

// widget:addClickEventListener(function(widget) end); nil removes it.
int widgetAddClickEventListener(lua_State* L) {
    // The name comes from the closure's upvalue and serves only to label the complaints logged
    // below.
    const char* fn = functionName(L);
    // A self that is nil, destroyed or of another class is logged by readObject, so returning
    // without a further message is enough.
    auto* self = readObject<ui::Widget>(L, 1, fn);
    if (!self) return 0;
    // An omitted argument counts as nil, so calling with no handler also clears the listener.
    if (lua_isnoneornil(L, 2)) {
        self->addClickEventListener(nullptr);
        return 0;
    }
    // The reference is made before the widget is touched, so a wrong argument is logged and leaves
    // the earlier listener in place.
    std::shared_ptr<FunctionRef> function = FunctionRef::create(L, 2);
    if (!function) {
        complainAboutArgument(L, 2, fn, "function");
        return 0;
    }
    // The lambda shares ownership of the reference, which keeps the Lua function referenced for as
    // long as a copy of the listener exists. The widget is passed at call time rather than
    // captured.
    self->addClickEventListener([function](ui::Widget* widget) {
        function->callWith("click listener", 0, [widget](lua_State* state) {
            Value<ui::Widget*>::push(state, widget);
            return 1;
        });
    });
    return 0;
}

// engine.ImageView.create([file])
int imageViewCreate(lua_State* L) {
    // Nil is handled before the text is read, because readStrictText would turn it into an empty
    // name and the call would become create("").
    if (lua_isnoneornil(L, 1)) {
        return returnObject(L, ui::ImageView::create());
    }
    // A number is accepted as its text, so 12 names the file "12", while a table is logged and
    // gives the script no result.
    const std::optional<std::string> file = readStrictText(L, 1, functionName(L));
    if (!file) return 0;
    return returnObject(L, ui::ImageView::create(*file));
}

}  // namespace

void registerUiBindings(lua_State* L) {
    // Each class names its parent, so the Node class is registered before this runs, and Widget
    // comes before ImageView.
    defineClassOf<ui::Widget>(L, ScriptName<Node>::value, "A node that takes touches on its rectangle and clicks.", {
        boundFunction<&ui::Widget::create>("create", "", "A new widget (touches off)."),
        boundMethod<&ui::Widget::setTouchEnabled>("setTouchEnabled", "enabled",
                                                  "Whether the widget claims touches that hit it."),
        boundMethod<&ui::Widget::isTouchEnabled>("isTouchEnabled", "", "Whether the widget claims touches."),
        boundMethod<&ui::Widget::setSwallowTouches>("setSwallowTouches", "swallow",
                                                    "Whether a claimed touch reaches nothing below (default true)."),
        boundMethod<&ui::Widget::isSwallowTouches>("isSwallowTouches", "", "Whether claimed touches are swallowed."),
        luaMethod("addClickEventListener", widgetAddClickEventListener, "handler: fun(widget: engine.Widget)", "",
                  "Called with the widget when a touch that began on it ends on it; nil removes it."),
        boundMethod<&ui::Widget::hitTest>("hitTest", "worldPoint", "Whether a window point falls on the widget."),
    });
    // Here create is written by hand so that its file can be left out; its parameters and result
    // are therefore described in text, not derived from a C++ signature.
    defineClassOf<ui::ImageView>(L, ScriptName<ui::Widget>::value,
                                 "A widget showing a picture; pixel-tested pictures take touches only where opaque.", {
        luaFunction("create", imageViewCreate, "file?: string", "engine.ImageView",
                    "A new image widget of the picture file, or an empty one."),
        boundMethod<&ui::ImageView::loadTexture>("loadTexture", "file",
                                                 "Shows the picture file and takes its size; whether it loaded."),
        boundMethod<&ui::ImageView::getTexture>("getTexture", "", "The texture shown, or nil."),
        boundMethod<&ui::ImageView::getTextureFile>("getTextureFile", "", "The name last given to loadTexture."),
    });
}

}  // namespace engine::lua
