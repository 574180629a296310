// Binders: Lua C functions made from C++ member and static functions at compile time.
//
//   method<&Node::setTag>              self at argument 1, parameters from argument 2
//   function<&Sprite::createWithSpriteFrameName>   parameters from argument 1
//   singletonMethod<&instanceOf, &TextureCache::addImage>
//                                      called with ":" on the class table of a singleton
//                                      (argument 1 is ignored), parameters from argument 2
// Each parameter is read with Value<T>::read and each result pushed with Value<T>::push,
// and Value<T>::kind() names its kind for the reference (lua_api.h):
// bool, integers and floating point numbers, text, points, sizes, rectangles, colours,
// engine objects (by ScriptName of their static type; nil reads as null) and vectors of
// objects (Lua arrays). A parameter that does not read logs the bridge's type complaint
// and the function returns nothing without calling; so does a self that is not an object
// of the class, or one that has died. The complaint names the function by its closure's
// upvalue (see defineClass). Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>
#include <lua.hpp>
#include "engine/base/ref.h"
#include "engine/script/lua_arguments.h"
#include "engine/script/lua_class.h"
#include "engine/script/lua_object.h"
#include "engine/script/lua_script_names.h"
#include "engine/script/lua_values.h"

namespace engine::lua {

template <typename T, typename Enable = void>
struct Value;

template <>
struct Value<bool> {
    static std::optional<bool> read(lua_State* L, int index, const char* fn) { return readStrictBoolean(L, index, fn); }
    static void push(lua_State* L, bool value) { lua_pushboolean(L, value); }
    static std::string kind() { return "boolean"; }
};

// Integers of 32 bits or less, signed or not (enums by their numeric value).
template <typename T>
struct Value<T, std::enable_if_t<(std::is_integral_v<T> || std::is_enum_v<T>) && !std::is_same_v<T, bool>>> {
    static std::optional<T> read(lua_State* L, int index, const char* fn) {
        const std::optional<int> value = readStrictInteger(L, index, fn);
        if (!value) return std::nullopt;
        if constexpr (std::is_same_v<T, uint8_t>) return static_cast<uint8_t>(std::clamp(*value, 0, 255));
        return static_cast<T>(*value);
    }
    static void push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
    static std::string kind() { return "integer"; }
};

template <typename T>
struct Value<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::optional<T> read(lua_State* L, int index, const char* fn) {
        const std::optional<double> value = readStrictNumber(L, index, fn);
        return value ? std::optional<T>(static_cast<T>(*value)) : std::nullopt;
    }
    static void push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
    static std::string kind() { return "number"; }
};

template <>
struct Value<std::string> {
    static std::optional<std::string> read(lua_State* L, int index, const char* fn) {
        return readStrictText(L, index, fn);
    }
    static void push(lua_State* L, const std::string& value) { lua_pushlstring(L, value.data(), value.size()); }
    static std::string kind() { return "string"; }
};

template <>
struct Value<Vec2> {
    static std::optional<Vec2> read(lua_State* L, int index, const char* fn) { return readPoint(L, index, fn); }
    static void push(lua_State* L, Vec2 value) { pushPoint(L, value); }
    static std::string kind() { return kPointShape; }
};

template <>
struct Value<Size> {
    static std::optional<Size> read(lua_State* L, int index, const char* fn) { return readSize(L, index, fn); }
    static void push(lua_State* L, Size value) { pushSize(L, value); }
    static std::string kind() { return kSizeShape; }
};

template <>
struct Value<Rect> {
    static std::optional<Rect> read(lua_State* L, int index, const char* fn) { return readRect(L, index, fn); }
    static void push(lua_State* L, const Rect& value) { pushRect(L, value); }
    static std::string kind() { return kRectShape; }
};

template <>
struct Value<Color3B> {
    static std::optional<Color3B> read(lua_State* L, int index, const char* fn) { return readColor3(L, index, fn); }
    static void push(lua_State* L, Color3B value) { pushColor(L, value); }
    static std::string kind() { return kColor3Shape; }
};

template <>
struct Value<Color4B> {
    static std::optional<Color4B> read(lua_State* L, int index, const char* fn) { return readColor4(L, index, fn); }
    static void push(lua_State* L, Color4B value) { pushColor(L, value); }
    static std::string kind() { return kColor4Shape; }
};

// Reads a live object of class ScriptName<T> (or derived) at index; nil, absent or
// anything else logs the type complaint.
template <typename T>
T* readObject(lua_State* L, int index, const char* fn) {
    T* object = toObject<T>(L, index, ScriptName<T>::value);
    if (!object) complainAboutArgument(L, index, fn, ScriptName<T>::value);
    return object;
}

// Engine objects: nil reads as null, anything else must be a live object of the class.
template <typename T>
struct Value<T*, std::enable_if_t<std::is_base_of_v<Ref, T>>> {
    static std::optional<T*> read(lua_State* L, int index, const char* fn) {
        if (argumentPosition(L, index) > lua_gettop(L) || lua_isnil(L, index)) return static_cast<T*>(nullptr);
        T* object = readObject<T>(L, index, fn);
        return object ? std::optional<T*>(object) : std::nullopt;
    }
    static void push(lua_State* L, T* object) {
        using Plain = std::remove_const_t<T>;
        pushObjectOfDynamicType(L, const_cast<Plain*>(object), ScriptName<Plain>::value);
    }
    static std::string kind() { return ScriptName<std::remove_const_t<T>>::value; }
};

template <typename T>
struct Value<std::vector<T*>, std::enable_if_t<std::is_base_of_v<Ref, T>>> {
    static void push(lua_State* L, const std::vector<T*>& objects) {
        lua_createtable(L, static_cast<int>(objects.size()), 0);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Value<T*>::push(L, objects[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    }
    static std::string kind() { return Value<T*>::kind() + "[]"; }
};

// Pushes a new object as the one result of a binding; returns 1, the result count.
template <typename T>
int returnObject(lua_State* L, T* object) {
    Value<T*>::push(L, object);
    return 1;
}

// --- signatures --------------------------------------------------------------------------

template <typename F>
struct Signature;

template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Arguments = std::tuple<std::decay_t<A>...>;
};

template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {};

template <typename R, typename... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Arguments = std::tuple<std::decay_t<A>...>;
};

namespace detail {

template <typename A>
std::optional<A> readIfStillFine(lua_State* L, int index, const char* fn, bool& fine) {
    if (!fine) return std::nullopt;
    std::optional<A> value = Value<A>::read(L, index, fn);
    fine = value.has_value();
    return value;
}

// Reads the parameters from argument first on, calls, and pushes the result.
template <typename R, typename Arguments, typename Call, std::size_t... I>
int readAndCall(lua_State* L, [[maybe_unused]] int first, [[maybe_unused]] const char* fn, Call&& call,
                std::index_sequence<I...>) {
    bool fine = true;
    // Braced initialisation reads the arguments left to right and stops at the first failure.
    std::tuple<std::optional<std::tuple_element_t<I, Arguments>>...> values{
        readIfStillFine<std::tuple_element_t<I, Arguments>>(L, first + static_cast<int>(I), fn, fine)...};
    if (!fine) return 0;
    if constexpr (std::is_void_v<R>) {
        call(std::move(*std::get<I>(values))...);
        return 0;
    } else {
        Value<std::remove_cv_t<std::remove_reference_t<R>>>::push(L, call(std::move(*std::get<I>(values))...));
        return 1;
    }
}

template <auto F, typename Object, int First>
int callOn(lua_State* L, Object* object) {
    using Sig = Signature<decltype(F)>;
    using Arguments = typename Sig::Arguments;
    return readAndCall<typename Sig::Result, Arguments>(
        L, First, functionName(L),
        [object](auto&&... args) { return (object->*F)(std::forward<decltype(args)>(args)...); },
        std::make_index_sequence<std::tuple_size_v<Arguments>>{});
}

}  // namespace detail

template <auto M>
int method(lua_State* L) {
    using Class = typename Signature<decltype(M)>::Class;
    Class* self = readObject<Class>(L, 1, functionName(L));
    return self ? detail::callOn<M, Class, 2>(L, self) : 0;
}

template <auto F>
int function(lua_State* L) {
    using Sig = Signature<decltype(F)>;
    using Arguments = typename Sig::Arguments;
    return detail::readAndCall<typename Sig::Result, Arguments>(
        L, 1, functionName(L), [](auto&&... args) { return F(std::forward<decltype(args)>(args)...); },
        std::make_index_sequence<std::tuple_size_v<Arguments>>{});
}

// Instance returns the singleton by pointer or by reference.
template <auto Instance, auto M>
int singletonMethod(lua_State* L) {
    using Class = typename Signature<decltype(M)>::Class;
    auto&& instance = Instance();
    Class* object;
    if constexpr (std::is_pointer_v<std::remove_reference_t<decltype(instance)>>) {
        object = instance;
    } else {
        object = &instance;
    }
    return detail::callOn<M, Class, 2>(L, object);
}

// --- registration entries with descriptions taken from the C++ types ---------------------

namespace detail {

template <typename R>
std::string resultKinds() {
    if constexpr (std::is_void_v<R>) {
        return std::string();
    } else {
        return Value<std::remove_cv_t<std::remove_reference_t<R>>>::kind();
    }
}

// "name: kind, ..." from the names given ("tag" or "x, y") and the kinds of Arguments;
// a problem when their counts differ.
template <typename Arguments, std::size_t... I>
std::string namedParameters(const char* names, std::string& r_problem, std::index_sequence<I...>) {
    const std::vector<std::string> kinds{Value<std::tuple_element_t<I, Arguments>>::kind()...};
    const std::vector<std::string> given = splitKinds(names);
    if (given.size() != kinds.size()) {
        r_problem = std::to_string(given.size()) + " parameter names for " + std::to_string(kinds.size()) +
                    " parameters";
        return std::string();
    }
    std::string text;
    for (std::size_t i = 0; i < kinds.size(); ++i) text += (i ? ", " : "") + given[i] + ": " + kinds[i];
    return text;
}

template <typename F>
Method boundEntry(const char* name, int (*function)(lua_State*), CallStyle style, const char* names,
                  const char* summary) {
    using Sig = Signature<F>;
    using Arguments = typename Sig::Arguments;
    std::string problem;
    std::string parameters =
        namedParameters<Arguments>(names, problem, std::make_index_sequence<std::tuple_size_v<Arguments>>{});
    return Method{name, function, style, std::move(parameters), resultKinds<typename Sig::Result>(), summary,
                  std::move(problem)};
}

}  // namespace detail

// The entry of method<M> named name; names are the C++ parameters' names in order.
template <auto M>
Method boundMethod(const char* name, const char* names, const char* summary) {
    return detail::boundEntry<decltype(M)>(name, method<M>, CallStyle::Method, names, summary);
}

// The entry of function<F>.
template <auto F>
Method boundFunction(const char* name, const char* names, const char* summary) {
    return detail::boundEntry<decltype(F)>(name, function<F>, CallStyle::ClassFunction, names, summary);
}

// The entry of singletonMethod<Instance, M>.
template <auto Instance, auto M>
Method boundSingletonCall(const char* name, const char* names, const char* summary) {
    return detail::boundEntry<decltype(M)>(name, singletonMethod<Instance, M>, CallStyle::SingletonCall, names,
                                           summary);
}

// Defines the class of T (ScriptName<T>) with parent and binds T for pushes by dynamic
// type and for casts.
template <typename T>
void defineClassOf(lua_State* L, const char* parent, const char* summary, std::initializer_list<Method> methods) {
    defineClass(L, ScriptName<T>::value, parent, summary, methods);
    bindType(typeid(T), ScriptName<T>::value, [](const Ref* object) { return dynamic_cast<const T*>(object) != nullptr; });
}

}  // namespace engine::lua
