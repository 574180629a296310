// Running script files: source before compiled form, signed files, load and run failures,
// and the message handler.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "../engine/script/lua_fixture.h"
#include "engine/script/xxtea.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;

// Handed to the engine in SetUp and to the encrypt call in signed_, so both sides work with the
// same key.
const std::string kKey = "0123456789";
// Also a valid Lua identifier. The test without a signature needs that, because it uses this text
// as a variable name in plain source.
const std::string kSign = "VELLUMSIGN";

class ScriptFileTest : public engine_test::LuaTest {
protected:
    // The base SetUp comes first because the next statement already uses lua. The table test calls
    // this again for each of its cases.
    void SetUp() override {
        LuaTest::SetUp();
        lua->setXXTEAKeyAndSign(kKey.data(), static_cast<int>(kKey.size()), kSign.data(),
                                static_cast<int>(kSign.size()));
    }

    // LuaJIT bytecode of source, as `luajit -b` writes it (string.dump of the loaded chunk).
    std::string compiled(const std::string& source) {
        // The string table stays below dump on the stack. The call consumes dump and the chunk and
        // leaves one result, so the final pop of two removes that result and the table.
        lua_getglobal(L, "string");
        lua_getfield(L, -1, "dump");
        // Loading compiles the source without running it, so making bytecode sets none of the
        // globals that the tests look at later.
        EXPECT_EQ(luaL_loadstring(L, source.c_str()), 0);
        lua_call(L, 1, 1);
        std::size_t length = 0;
        const char* bytes = lua_tolstring(L, -1, &length);
        // Copied with its explicit length, since bytecode can hold zero bytes, and before the pop,
        // since Lua guarantees the pointer only while the string is on the stack.
        std::string result(bytes, length);
        lua_pop(L, 2);
        return result;
    }
    // The signature stays in clear text in front and only the chunk after it is enciphered.
    static std::string signed_(const std::string& chunk) { return kSign + xxtea::encrypt(chunk, kKey); }

    std::string path(const std::string& name) const { return sandbox.packaged().path() + name; }

    test_support::FileSandbox sandbox;
};

TEST_F(ScriptFileTest, PicksTheSourceBeforeTheCompiledForm) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // name, "source" or "compiled"
        const char* requested;
        const char* expected;  // the form that ran, "nil" for none
    } cases[] = {
        {"source by its name", {{"s.lua", "source"}}, "s.lua", "source"},
        {"source by the base name", {{"s.lua", "source"}}, "s", "source"},
        {"compiled name runs the source", {{"s.lua", "source"}, {"s.luac", "compiled"}}, "s.luac", "source"},
        {"source wins over compiled", {{"s.lua", "source"}, {"s.luac", "compiled"}}, "s.lua", "source"},
        {"compiled when alone", {{"s.luac", "compiled"}}, "s.lua", "compiled"},
        {"cut at the last .luac", {{"a.luac.b.lua", "source"}, {"a.lua", "compiled"}}, "a.luac.b.lua", "compiled"},
        {"neither form", {}, "s.lua", "nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case expects ran to be nil although earlier cases set it, so every case depends
        // on this call giving a state without the old global.
        SetUp();
        test_support::FileSandbox files;
        for (const auto& [name, form] : c.files) {
            // The form decides the content, whatever the extension says. For the request
            // a.luac.b.lua the name is cut to a, so a.lua runs; it holds bytecode here, and ran
            // becomes "compiled".
            const std::string code = "ran = '" + form + "'";
            files.packaged().write(name, form == "compiled" ? compiled(code) : code);
        }
        test_support::LogCapture log;
        EXPECT_EQ(lua->executeScriptFile(c.requested), std::string(c.expected) != "nil");
        EXPECT_EQ(global("ran"), c.expected);
        // This holds for the case with neither form too: a missing file gives false without a log
        // line, unlike a file that fails to load.
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(ScriptFileTest, SignedSourceAndSignedBytecodeRun) {
    sandbox.packaged().write("luaScript/a.lua", signed_("signedSource = true"));
    // Requested below as b.lua, so this covers the fall back to the compiled form together with
    // the deciphering.
    sandbox.packaged().write("luaScript/b.luac", signed_(compiled("signedBytecode = true")));
    EXPECT_TRUE(lua->executeScriptFile("luaScript/a.lua"));
    EXPECT_TRUE(lua->executeScriptFile("luaScript/b.lua"));
    EXPECT_EQ(global("signedSource"), "true");
    EXPECT_EQ(global("signedBytecode"), "true");
}

TEST_F(ScriptFileTest, WithoutASignatureTheBytesAreTakenAsTheyAre) {
    // Null pointers with zero lengths take back the key and signature that SetUp installed.
    lua->setXXTEAKeyAndSign(nullptr, 0, nullptr, 0);
    sandbox.packaged().write("plain.lua", kSign + " = nil plain = 1");  // begins like a signature
    EXPECT_TRUE(lua->executeScriptFile("plain.lua"));
    EXPECT_EQ(global("plain"), "1");
}

TEST_F(ScriptFileTest, WronglyEncipheredFileLogsAndRunsNothing) {
    // The signature matches, so the file is taken as enciphered and only the key is wrong.
    sandbox.packaged().write("bad.lua", kSign + xxtea::encrypt("ran = true", "another key"));
    test_support::LogCapture log;
    EXPECT_FALSE(lua->executeScriptFile("bad.lua"));
    EXPECT_EQ(global("ran"), "nil");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[LUA ERROR] cannot decipher script " + path("bad.lua")});
}

TEST_F(ScriptFileTest, UnloadableFileLogsAndRunsNothing) {
    // Lua compiles the whole chunk before running any of it, so the valid first line has no effect
    // either.
    sandbox.packaged().write("broken.lua", "ran = true\nthis is not Lua");
    test_support::LogCapture log;
    EXPECT_FALSE(lua->executeScriptFile("broken.lua"));
    EXPECT_EQ(global("ran"), "nil");
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string start = "[LUA ERROR] cannot load script " + path("broken.lua") + ": " + path("broken.lua") + ":2:";
    // Searching backwards from position 0 can match only at the start, which leaves the parser's
    // own wording after the line number open.
    EXPECT_EQ(log.lines()[0].rfind(start, 0), 0u) << log.lines()[0];
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptFileTest, RunErrorGoesToTheTracebackHandlerAlone) {
    ASSERT_TRUE(run("function __G__TRACKBACK__(message) seen = message return 'handled: ' .. message end"));
    sandbox.packaged().write("fails.lua", "before = 1\nerror('boom')\nafter = 1");
    test_support::LogCapture log;
    EXPECT_FALSE(lua->executeScriptFile("fails.lua"));
    const std::string message = path("fails.lua") + ":2: boom";
    EXPECT_EQ(global("seen"), message);
    EXPECT_EQ(global("before"), "1");
    EXPECT_EQ(global("after"), "nil");
    EXPECT_TRUE(log.lines().empty()) << "the handler had the error";
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptFileTest, RunErrorWithoutAHandlerIsLogged) {
    // A global of the right name that is not a function counts as no handler.
    ASSERT_TRUE(run("__G__TRACKBACK__ = 'not a function'"));
    sandbox.packaged().write("fails.lua", "error('boom')");
    test_support::LogCapture log;
    EXPECT_FALSE(lua->executeScriptFile("fails.lua"));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"[LUA ERROR] " + path("fails.lua") + ": " + path("fails.lua") + ":1: boom"});
}

TEST_F(ScriptFileTest, PrintWritesToTheEngineLog) {
    test_support::LogCapture log;
    ASSERT_TRUE(run("print('a', 1, nil, true)"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"a\t1\tnil\ttrue"});
}

TEST_F(ScriptFileTest, AnErrorInsideTheHandlerEndsThereWithOneLine) {
    // The counter shows that a handler which raises an error is not entered a second time for its
    // own error.
    ASSERT_TRUE(run("calls = 0 function __G__TRACKBACK__(message) calls = calls + 1 error('handler broke') end"));
    sandbox.packaged().write("fails.lua", "error('boom')");
    test_support::LogCapture log;
    EXPECT_FALSE(lua->executeScriptFile("fails.lua"));
    EXPECT_EQ(global("calls"), "1");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[LUA ERROR] " + path("fails.lua") + ": error in error handling"});
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_TRUE(run("x = 1"));  // the state is still usable
}

TEST_F(ScriptFileTest, RunningAFileTwiceRunsItTwice) {
    // A chunk that was kept and skipped on the second request, as require does, would leave count
    // at 1.
    sandbox.packaged().write("count.lua", "count = (count or 0) + 1");
    lua->executeScriptFile("count.lua");
    lua->executeScriptFile("count.lua");
    EXPECT_EQ(global("count"), "2");
}

}  // namespace
