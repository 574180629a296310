/*
 * Checks the fixed list of optional script modules and the registrars that fill it. Available
 * modules are those in the list that have a registrar, and registerOptionalModules runs these
 * against a Lua state in list order. At the start only "ui" has one.
 */
#include "engine/script/lua_modules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "lua_fixture.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

class LuaModulesTest : public engine_test::LuaTest {
protected:
    // Registrars are kept outside the Lua engine and would leak into later tests. Passing nullptr
    // removes them, which matters because one test's lambdas capture a local vector by reference.
    void TearDown() override {
        lua::addModuleRegistrar("extensions", nullptr);
        lua::addModuleRegistrar("network", nullptr);
        LuaTest::TearDown();
    }
};

TEST_F(LuaModulesTest, TheEngineHasTheUiWidgetsOnly) {
    EXPECT_EQ(lua::optionalModuleOrder(),
              (std::vector<std::string>{"ui", "extensions", "scene_reader_node_graph", "scene_reader_timeline",
                                        "skeleton", "network", "simple_audio", "3d", "audio_engine"}));
    EXPECT_EQ(lua::availableOptionalModules(), std::vector<std::string>{"ui"});
}

TEST_F(LuaModulesTest, WidgetsArriveWithTheOptionalModules) {
    // Reads the global before registration, proving that the widgets do not come with a bare
    // engine state.
    ASSERT_TRUE(run("before = engine.ImageView"));
    lua::registerOptionalModules(L);
    ASSERT_TRUE(run("after = engine.ImageView ~= nil and engine.Widget ~= nil"));
    EXPECT_EQ(global("before"), "nil");
    EXPECT_EQ(global("after"), "true");
}

TEST_F(LuaModulesTest, RegistrarsRunInTheListOrderWhateverTheOrderTheyCameIn) {
    std::vector<std::string> ran;
    // Added against the list order on purpose: "extensions" stands before "network" there, so
    // running them in order of arrival would fail.
    lua::addModuleRegistrar("network", [&](lua_State*) { ran.push_back("network"); });
    lua::addModuleRegistrar("extensions", [&](lua_State*) { ran.push_back("extensions"); });
    lua::registerOptionalModules(L);
    EXPECT_EQ(ran, (std::vector<std::string>{"extensions", "network"}));
    EXPECT_EQ(lua::availableOptionalModules(), (std::vector<std::string>{"ui", "extensions", "network"}));
}

TEST_F(LuaModulesTest, AModuleOutsideTheListIsRefused) {
    test_support::LogCapture log;
    // The name is checked against the list first, so a refused registrar leaves the available
    // modules unchanged.
    EXPECT_FALSE(lua::addModuleRegistrar("physics", [](lua_State*) {}));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[LUA ERROR] no optional script module is named physics"});
    EXPECT_EQ(lua::availableOptionalModules(), std::vector<std::string>{"ui"});
}

}  // namespace
