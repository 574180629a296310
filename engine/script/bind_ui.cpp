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
    const char* fn = functionName(L);
    auto* self = readObject<ui::Widget>(L, 1, fn);
    if (!self) return 0;
    if (lua_isnoneornil(L, 2)) {
        self->addClickEventListener(nullptr);
        return 0;
    }
    std::shared_ptr<FunctionRef> function = FunctionRef::create(L, 2);
    if (!function) {
        complainAboutArgument(L, 2, fn, "function");
        return 0;
    }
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
    if (lua_isnoneornil(L, 1)) {
        return returnObject(L, ui::ImageView::create());
    }
    const std::optional<std::string> file = readStrictText(L, 1, functionName(L));
    if (!file) return 0;
    return returnObject(L, ui::ImageView::create(*file));
}

}  // namespace

void registerUiBindings(lua_State* L) {
    defineClassOf<ui::Widget>(L, ScriptName<Node>::value, {
        {"create", function<&ui::Widget::create>},
        {"setTouchEnabled", method<&ui::Widget::setTouchEnabled>},
        {"isTouchEnabled", method<&ui::Widget::isTouchEnabled>},
        {"setSwallowTouches", method<&ui::Widget::setSwallowTouches>},
        {"isSwallowTouches", method<&ui::Widget::isSwallowTouches>},
        {"addClickEventListener", widgetAddClickEventListener},
        {"hitTest", method<&ui::Widget::hitTest>},
    });
    defineClassOf<ui::ImageView>(L, ScriptName<ui::Widget>::value, {
        {"create", imageViewCreate},
        {"loadTexture", method<&ui::ImageView::loadTexture>},
        {"getTexture", method<&ui::ImageView::getTexture>},
        {"getTextureFile", method<&ui::ImageView::getTextureFile>},
    });
}

}  // namespace engine::lua
