// A fresh Lua engine for each test (made in SetUp, destroyed in TearDown) and helpers that
// run Lua text in it and read globals back.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <lua.hpp>
#include "engine/script/active_script_engine.h"
#include "engine/script/lua_engine.h"
#include "engine/script/lua_object.h"

namespace engine_test {

class LuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LuaEngine::destroyInstance();
        lua = engine::LuaEngine::getInstance();
        L = lua->getLuaState();
    }
    void TearDown() override { engine::LuaEngine::destroyInstance(); }

    // Runs code as one chunk; false when it does not load or raises an error (logged).
    bool run(const std::string& code) {
        if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0) {
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_pop(L, 1);
            return false;
        }
        return lua->protectedCall(0, 0, "test");
    }

    // Pushes object as a value of class typeName and stores it in the global name.
    void setGlobalObject(const char* name, engine::Ref* object, const char* typeName) {
        engine::lua::pushObject(L, object, typeName);
        lua_setglobal(L, name);
    }

    // The global name as text ("nil" when it is nil, the tostring form otherwise).
    std::string global(const char* name) {
        lua_getglobal(L, "tostring");
        lua_getglobal(L, name);
        lua_call(L, 1, 1);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    engine::LuaEngine* lua = nullptr;
    lua_State* L = nullptr;
};

}  // namespace engine_test
