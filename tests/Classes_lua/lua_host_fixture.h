// A fresh script host for each test: a sandbox of writable and packaged directories (the
// writable one first on the search paths, as the root scene sets it), the host set up
// through sharedHD(true), and a log capture. Everything goes with the test, the Lua state
// included, so no test sees another's globals.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lua/LuaManage.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

struct lua_State;

namespace test_support {

class LuaHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs Lua source in the host's state and leaves the stack as it was; a Lua error
    // fails the test.
    void run(const std::string& source);
    // The value of a Lua expression, as tostring gives it.
    std::string evaluate(const std::string& expression);
    // The lines logged so far that begin "[LUA ERROR]".
    std::vector<std::string> luaErrors() const { return log.linesStartingWith("[LUA ERROR]"); }

    FileSandbox sandbox;
    LogCapture log;
    LuaManage* host = nullptr;
    lua_State* L = nullptr;
};

}  // namespace test_support
