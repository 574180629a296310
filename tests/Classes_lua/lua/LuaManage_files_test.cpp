// Running script files by logical name: the version map, the source and compiled forms,
// signed files, failures, and initRequire.
#include "lua/LuaManage.h"

#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "GameVersion.h"
#include "engine/script/lua_engine.h"
#include "build_settings.h"
#include "engine/script/xxtea.h"
#include "Classes_lua/lua_host_fixture.h"

namespace {

using test_support::LuaHostTest;

// Key and signature are ten characters each, matching the lengths given in useTestKey. A change to
// either has to keep the length or change the number there.
const char* const kTestKey = "test-key-1";
const char* const kTestSign = "TESTSIGN!!";

class ScriptFiles : public LuaHostTest {
protected:
    // LuaJIT bytecode of the source, as `luajit -b` would write it.
    std::string compiled(const std::string& source) {
        // Calls string.dump inside the test's own Lua state, so the bytecode fits the Lua that
        // later loads it. The call uses up dump and the loaded chunk and leaves the result above
        // the string table; the final pop of 2 removes both.
        lua_getglobal(L, "string");
        lua_getfield(L, -1, "dump");
        EXPECT_EQ(luaL_loadstring(L, source.c_str()), 0);
        EXPECT_EQ(lua_pcall(L, 1, 1, 0), 0);
        size_t length = 0;
        const char* bytes = lua_tolstring(L, -1, &length);
        // Copied with its length, since bytecode can contain zero bytes, and before the pop that
        // may let Lua free it.
        std::string dumped(bytes, length);
        lua_pop(L, 2);
        return dumped;
    }
    void useTestKey() { host->getLuaEngine()->setXXTEAKeyAndSign(kTestKey, 10, kTestSign, 10); }
    // The signature stands in clear text before the enciphered chunk. With a different key the
    // file still looks signed but cannot be read.
    static std::string signedForm(const std::string& chunk, const std::string& key = kTestKey) {
        return kTestSign + engine::xxtea::encrypt(chunk, key);
    }
};

// The map leads from the logical name to a hash, which becomes the file's stem in the same folder.
// Both copies exist, so the value of ran shows which one was chosen.
TEST_F(ScriptFiles, VersionedCopyRunsInsteadOfThePackagedOne) {
    Json::Value map(Json::objectValue);
    map["luaScript/controller.lua"] = "5d41402abc4b2a76b9719d911017c592";
    GameVersion::setResMap(map);
    sandbox.packaged().write("luaScript/controller.lua", "ran = 'packaged'");
    sandbox.writable().write("luaScript/5d41402abc4b2a76b9719d911017c592.lua", "ran = 'versioned'");
    host->registerLuaFile("luaScript/controller.lua");
    EXPECT_EQ(evaluate("ran"), "versioned");
}

TEST_F(ScriptFiles, UnknownScriptNameStillRunsItsSourceForm) {
    // With an empty map the name is looked up as luaScript/controller.luac, and the source
    // form of that stem wins.
    sandbox.packaged().write("luaScript/controller.lua", "ran = 'packaged source'");
    host->registerLuaFile("luaScript/controller.lua");
    EXPECT_EQ(evaluate("ran"), "packaged source");
}

// The extension in the requested name does not decide the form: asking for both.luac runs
// both.lua, and asking for only.lua runs only.luac because no source form exists.
TEST_F(ScriptFiles, SourceBeatsCompiledAndCompiledRunsAlone) {
    sandbox.packaged().write("luaScript/both.lua", "ran = 'source'");
    sandbox.packaged().write("luaScript/both.luac", compiled("ran = 'compiled'"));
    host->registerLuaFile("luaScript/both.luac");
    EXPECT_EQ(evaluate("ran"), "source");
    sandbox.packaged().write("luaScript/only.luac", compiled("ran = 'compiled only'"));
    host->registerLuaFile("luaScript/only.lua");
    EXPECT_EQ(evaluate("ran"), "compiled only");
}

// Set-up hands the build's own key and signature to the bridge.
TEST_F(ScriptFiles, FilesSignedWithTheBuildsKeyRun) {
    // Takes exactly ten bytes of each setting. useTestKey is not called here, so the file runs
    // only if set-up gave the bridge the same pair.
    const std::string sign(build_settings::kScriptSign, 10);
    const std::string key(build_settings::kScriptKey, 10);
    sandbox.packaged().write("luaScript/release.lua", sign + engine::xxtea::encrypt("ran = 'release build'", key));
    host->registerLuaFile("luaScript/release.lua");
    EXPECT_EQ(evaluate("ran"), "release build");
}

TEST_F(ScriptFiles, SignedSourceAndSignedBytecodeRun) {
    useTestKey();
    sandbox.packaged().write("luaScript/signed.lua", signedForm("ran = 'signed source'"));
    host->registerLuaFile("luaScript/signed.lua");
    EXPECT_EQ(evaluate("ran"), "signed source");
    sandbox.packaged().write("luaScript/signedc.luac", signedForm(compiled("ran = 'signed bytecode'")));
    host->registerLuaFile("luaScript/signedc.lua");
    EXPECT_EQ(evaluate("ran"), "signed bytecode");
}

// The signature matches but the key does not, so the file is taken as signed and then fails to
// load, with one line in the log.
TEST_F(ScriptFiles, WronglyEncipheredFileLogsAndRunsNothing) {
    useTestKey();
    sandbox.packaged().write("luaScript/wrong.lua", signedForm("ran = 'wrong'", "other-key!"));
    host->registerLuaFile("luaScript/wrong.lua");
    EXPECT_EQ(evaluate("ran"), "nil");
    EXPECT_EQ(luaErrors().size(), 1u);
}

// Lua compiles a whole chunk before running it, so the assignment in front of the fault has no
// effect either.
TEST_F(ScriptFiles, SyntaxErrorLogsAndRunsNothing) {
    sandbox.packaged().write("luaScript/broken.lua", "ran = 'half' +");
    host->registerLuaFile("luaScript/broken.lua");
    EXPECT_EQ(evaluate("ran"), "nil");
    EXPECT_EQ(luaErrors().size(), 1u);
}

TEST_F(ScriptFiles, MissingFileRunsNothingAndSaysNothing) {
    host->registerLuaFile("luaScript/absent.lua");
    // Looks at the whole log and not only at the errors: a missing file is no fault and leaves no
    // line of any kind.
    EXPECT_TRUE(log.lines().empty());
}

// Unlike require, which remembers what it has loaded, a second request raises the counter to 2.
TEST_F(ScriptFiles, EveryRunReadsAndRunsTheFileAgain) {
    sandbox.packaged().write("luaScript/count.lua", "runs = (runs or 0) + 1");
    host->registerLuaFile("luaScript/count.lua");
    host->registerLuaFile("luaScript/count.lua");
    EXPECT_EQ(evaluate("runs"), "2");
}

TEST_F(ScriptFiles, ErrorWhileAFileRunsGoesToTheErrorHandler) {
    run("function __G__TRACKBACK__(message) reported = message end");
    sandbox.packaged().write("luaScript/fails.lua", "error('script fault', 0)");
    host->registerLuaFile("luaScript/fails.lua");
    EXPECT_EQ(evaluate("reported"), "script fault");
}

// The argument is a path below luaScript without its extension. A slash leads into a folder, while
// a dot stays part of the name, so 'a.b' means a.b.lua and not a/b.lua as it would with require.
TEST_F(ScriptFiles, InitRequireRunsTheNamedScript) {
    sandbox.packaged().write("luaScript/ui/shop.lua", "shop = 'open'");
    sandbox.packaged().write("luaScript/a.b.lua", "dotted = true");
    run("initRequire('ui/shop') initRequire('a.b')");
    EXPECT_EQ(evaluate("shop"), "open");
    EXPECT_EQ(evaluate("dotted"), "true");
}

// No file called first exists, and the script still runs: with two arguments the name is taken
// from the top of the stack.
TEST_F(ScriptFiles, InitRequireReadsTheLastArgument) {
    sandbox.packaged().write("luaScript/second.lua", "ran = 'second'");
    run("initRequire('first', 'second')");
    EXPECT_EQ(evaluate("ran"), "second");
}

TEST_F(ScriptFiles, InitRequireWithoutATextLogsAndRunsNothing) {
    run("initRequire({})");
    const auto errors = luaErrors();
    ASSERT_FALSE(errors.empty());
    // Only the last line is compared, so other errors may be logged before it.
    EXPECT_EQ(errors.back(), "[LUA ERROR] initRequire - arg0 is must to be string");
}

}  // namespace
