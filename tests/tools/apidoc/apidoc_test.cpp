// The engine module's reference and editor types: the committed files are what the
// bindings give today, the types file is Lua, and the survey refuses a module that holds
// anything its catalogue does not describe.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <lua.hpp>

#include "api_survey.h"
#include "engine/2d/node.h"
#include "engine/script/lua_binder.h"
#include "engine/script/lua_engine.h"
#include "support/temp_dir.h"

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers must check for that
// themselves.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line where two texts differ, for a message that shows what drifted.
std::string firstDifference(const std::string& committed, const std::string& generated) {
    std::istringstream a(committed), b(generated);
    std::string lineA, lineB;
    for (int number = 1;; ++number) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return "none";
        if (lineA != lineB || moreA != moreB)
            return "line " + std::to_string(number) + ":\n  committed: " + (moreA ? lineA : "(end)") +
                   "\n  generated: " + (moreB ? lineB : "(end)");
    }
}

TEST(ApiReference, CommittedFilesAreWhatTheBindingsGiveToday) {
    test_support::TempDir out;
    // The quotes keep paths with spaces in one piece for the shell.
    const std::string command = std::string("'") + APIDOC_BINARY + "' --out '" + out.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* file : {"engine-api.md", "types/engine.lua"}) {
        const std::string committed = readFile(std::string(VELLUM_SOURCE_DIR) + "/docs/" + file);
        const std::string generated = out.read(file);
        // Without this, a file missing on both sides would read as two equal empty strings and
        // pass.
        ASSERT_FALSE(generated.empty()) << file;
        // Compared as a boolean so that a failure prints the first differing line, not two whole
        // files.
        EXPECT_TRUE(committed == generated)
            << "docs/" << file << " differs from the bindings at " << firstDifference(committed, generated)
            << "\nregenerate with: build/tools/apidoc/vellum-apidoc --out docs";
    }
}

TEST(ApiReference, TypesFileIsALuaChunk) {
    const std::string types = readFile(std::string(VELLUM_SOURCE_DIR) + "/docs/types/engine.lua");
    lua_State* L = luaL_newstate();
    // Loading only compiles the chunk and does not run it, so this checks syntax and needs no Lua
    // libraries or engine module.
    const int status = luaL_loadbuffer(L, types.data(), types.size(), "engine.lua");
    // Lua leaves a message on the stack only on failure, hence the test of status before reading
    // it.
    EXPECT_EQ(status, 0) << (status ? lua_tostring(L, -1) : "");
    lua_close(L);
}

// A body for methods whose descriptions alone are under test.
int nothing(lua_State*) { return 0; }

// GoogleTest builds a new fixture for each test, so L is fetched anew each time. Destroying the
// engine afterwards keeps one test's changes to the module out of the next.
class ApiSurvey : public ::testing::Test {
protected:
    void TearDown() override { engine::LuaEngine::destroyInstance(); }
    lua_State* L = engine::LuaEngine::getInstance()->getLuaState();
};

TEST_F(ApiSurvey, TheEngineBindingsAgreeWithTheirDescriptions) {
    EXPECT_EQ(apidoc::surveyModule(L, "engine"), std::vector<std::string>{});
}

// Each script makes one change to the module, and the whole list is compared, so a second,
// unexpected report fails too.
TEST_F(ApiSurvey, AnythingSetWithoutADescriptionIsReported) {
    const struct {
        const char* source;
        const char* difference;
    } cases[] = {
        {"engine.Node.secret = function() end", "engine.Node.secret: defined without a description"},
        {"engine.Sprite.create = nil", "engine.Sprite.create: described but not defined"},
        {"engine.Extra = {}", "engine.Extra: in the module without a description"},
        {"engine.VERSION = 3", "engine.VERSION: in the module without a description"},
    };
    for (const auto& c : cases) {
        // Start from a new engine for each case: otherwise engine.Node.secret from the first would
        // be reported again in the second. The old Lua state goes with its engine, so L must be
        // fetched again.
        engine::LuaEngine::destroyInstance();
        L = engine::LuaEngine::getInstance()->getLuaState();
        ASSERT_EQ(luaL_dostring(L, c.source), 0) << c.source;
        EXPECT_EQ(apidoc::surveyModule(L, "engine"), std::vector<std::string>{c.difference}) << c.source;
    }
}

// Three methods are added to Node, each with one flaw: two names for setTag's single parameter, a
// parameter called by the Lua keyword "end", and an empty summary. The expected reports follow the
// order in which they were added.
TEST_F(ApiSurvey, DescriptionsThatDoNotFitTheirFunctionAreReported) {
    using engine::lua::boundMethod;
    engine::lua::addMethods(L, "engine.Node", {
        boundMethod<&engine::Node::setTag>("setTagTwice", "tag, again", "Two names for one parameter."),
        engine::lua::luaMethod("poke", nothing, "end: integer", "", "A reserved word as a name."),
        engine::lua::luaMethod("prod", nothing, "", "", ""),
    });
    EXPECT_EQ(apidoc::surveyModule(L, "engine"), (std::vector<std::string>{
                                                     "engine.Node.setTagTwice: 2 parameter names for 1 parameters",
                                                     "engine.Node.poke: parameter \"end: integer\" is not "
                                                     "\"name: kind\" with a Lua name",
                                                     "engine.Node.prod: no summary",
                                                 }));
}

}  // namespace
