// A Lua engine that is the active script engine, a file sandbox, and a test stage whose
// running scene is the Lua global `scene`, made by the script side.
#pragma once

#include "../engine/script/lua_fixture.h"
#include "support/stage.h"
#include "support/temp_dir.h"

namespace engine_test {

class ScriptedStageTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        engine::setActiveScriptEngine(lua);
        ASSERT_TRUE(run("scene = engine.Scene.create() engine.Director:runWithScene(scene)"));
        stage.frame();
    }

    test_support::Stage stage;
    test_support::FileSandbox sandbox;
};

}  // namespace engine_test
