// Calls from native code into global Lua functions: the call format's pieces, the result
// kinds and their checks, errors and the error handler, nesting.
#include "lua/LuaManage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/base/ref.h"
#include "Classes_lua/lua_host_fixture.h"
#include "support/case_name.h"

namespace {

using test_support::LuaHostTest;

// Every argument f receives, as "count,type value,...": numbers with 15 digits, engine
// objects by class name.
const char* const kRecorder = R"(
function describe(...)
  local parts = { tostring(select('#', ...)) }
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    local shown = tostring(v)
    if type(v) == 'number' then shown = string.format('%.15g', v) end
    if type(v) == 'userdata' then shown = engine.typeOf(v) end
    parts[#parts + 1] = type(v) .. ' ' .. shown
  end
  return table.concat(parts, ',')
end
calls = 0
function f(...) calls = calls + 1; seen = describe(...) end
)";

// Scripts have no name of their own for this class: the EveryArgumentKind row expects such an
// object to show as "userdata engine.Ref", the name of its base.
class Plain : public engine::Ref {};

// One row of the argument table. The host call is wrapped in a function because each row passes
// its own number and types of arguments, which plain data could not hold.
struct ArgumentCase {
    const char* title;
    std::function<bool(LuaManage&, engine::Ref* object)> call;
    const char* seen;  // what f received; null when f must not run
    // Compared whole and in order, so an empty list demands that the call logs no error.
    std::vector<std::string> errors;
    // Tells two failures apart. A refused format leaves the stack untouched, while a missing
    // function is noticed after the stack was emptied, so there the height must be 0.
    bool formatRefused = false;  // then the stack stays as it was
};

class CallArguments : public LuaHostTest, public ::testing::WithParamInterface<ArgumentCase> {};

// The recorder defines f but assigns the global seen only when f runs. A row whose call fails
// therefore reads "nil" there, which proves that f was not entered.
TEST_P(CallArguments, PushesWhatTheFormatNames) {
    const ArgumentCase& c = GetParam();
    run(kRecorder);
    Plain object;
    // Taken after the recorder has run, because a refused format is held to this height and not to
    // 0.
    const int before = lua_gettop(L);
    const bool succeeded = c.call(*host, &object);
    EXPECT_EQ(lua_gettop(L), c.formatRefused ? before : 0) << "f returns nothing, and no result may stay";
    EXPECT_EQ(succeeded, c.seen != nullptr);
    EXPECT_EQ(evaluate("seen"), c.seen ? c.seen : "nil");
    EXPECT_EQ(luaErrors(), c.errors);
}

// The format is cut at each "%", and the text before the first one is piece zero. "%d%s%x" gives
// an empty piece, "d", "s" and "x"; the last is unknown and pushes nothing, so f sees 2 arguments.
// "%d " gives the piece "d " with its blank, which is not "d", so f sees 0. Each expected text
// begins with the argument count, which also counts nils.
const ArgumentCase kArgumentCases[] = {
    {"PercentAloneCallsWithNothing", [](LuaManage& h, engine::Ref*) { return h.cppCallLuaFun("f", "%"); }, "0", {}},
    {"EmptyFormatRefused", [](LuaManage& h, engine::Ref*) { return h.cppCallLuaFun("f", ""); }, nullptr,
     {"[LUA ERROR] must be use % by format!"}, true},
    {"NullFormatRefused", [](LuaManage& h, engine::Ref*) { return h.cppCallLuaFun("f", nullptr); }, nullptr,
     {"[LUA ERROR] must be use % by format!"}, true},
    {"FormatWithoutPercentRefused", [](LuaManage& h, engine::Ref*) { return h.cppCallLuaFun("f", "d", 3); }, nullptr,
     {"[LUA ERROR] must be use % by format!"}, true},
    {"PieceWithTrailingBlankIsSkipped", [](LuaManage& h, engine::Ref*) { return h.cppCallLuaFun("f", "%d ", 7); },
     "0", {}},
    {"UnknownPiecesTakeNoArgument",
     [](LuaManage& h, engine::Ref*) { return h.cppCallLuaFun("f", "%d%s%x", 7, "seven"); },
     "2,number 7,string seven", {}},
    {"EveryArgumentKind",
     [](LuaManage& h, engine::Ref* o) {
         // Booleans are passed as ints: 0 arrives as false and 9 as true. The JSON text arrives as
         // an ordinary string, not as a table. The null object still takes a place, so the count
         // is 8 and the last entry reads "nil nil", its type followed by its value. 2.5 is exact
         // in single precision and shows unchanged, unlike the 0.1 of the next row.
         return h.cppCallLuaFun("f", "%d%s%j%f%b%b%o%o", -12, "text", "{\"a\":1}", 2.5, 0, 9, o,
                                static_cast<engine::Ref*>(nullptr));
     },
     "8,number -12,string text,string {\"a\":1},number 2.5,boolean false,boolean true,userdata engine.Ref,nil nil",
     {}},
    {"FloatArgumentArrivesAtSinglePrecision", [](LuaManage& h, engine::Ref*) { return h.cppCallLuaFun("f", "%f", 0.1); },
     "1,number 0.100000001490116", {}},
    {"NullTextArrivesAsNil",
     [](LuaManage& h, engine::Ref*) { return h.cppCallLuaFun("f", "%s", static_cast<const char*>(nullptr)); },
     "1,nil nil", {}},
    {"TextBeforeTheFirstPercentIsPieceZero", [](LuaManage& h, engine::Ref*) { return h.cppCallLuaFun("f", "d%s", 4, "x"); },
     "2,number 4,string x", {}},
    {"ArgumentsEndAtTheColon", [](LuaManage& h, engine::Ref*) { return h.cppCallLuaFun("f", "%d%:", 5); }, "1,number 5",
     {}},
    {"MissingFunction", [](LuaManage& h, engine::Ref*) { return h.cppCallLuaFun("nothing", "%d", 1); }, nullptr,
     {"[LUA ERROR] name 'nothing' does not represent a Lua function"}},
    {"GlobalThatIsNotAFunction", [](LuaManage& h, engine::Ref*) { return h.cppCallLuaFun("calls", "%"); }, nullptr,
     {"[LUA ERROR] name 'calls' does not represent a Lua function"}},
    {"DottedNamesAreNotPaths", [](LuaManage& h, engine::Ref*) { return h.cppCallLuaFun("string.len", "%s", "x"); },
     nullptr, {"[LUA ERROR] name 'string.len' does not represent a Lua function"}},
};

// The titles serve as test names, so a new row needs a title that is unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(LuaManage, CallArguments, ::testing::ValuesIn(kArgumentCases),
                         test_support::caseNamedBy(&ArgumentCase::title));

// Starts from a stack that surely holds something. A host that emptied the stack before checking
// the format would end at 0 here and fail.
TEST_F(LuaHostTest, RefusedFormatLeavesTheStackAsItWas) {
    lua_pushinteger(L, 1);
    lua_pushinteger(L, 2);
    const int before = lua_gettop(L);
    EXPECT_FALSE(host->cppCallLuaFun("f", "no percent"));
    EXPECT_EQ(lua_gettop(L), before);
}

// Covers both ways past the format check: a call that succeeds and one whose function is missing.
// The left-over string must be gone in both, because results are later addressed by their position
// from the bottom of the stack.
TEST_F(LuaHostTest, CallEmptiesTheStackBeforeItStarts) {
    run(kRecorder);
    lua_pushstring(L, "left over");
    EXPECT_TRUE(host->cppCallLuaFun("f", "%d", 1));
    EXPECT_EQ(lua_gettop(L), 0);
    lua_pushstring(L, "left over");
    EXPECT_FALSE(host->cppCallLuaFun("nothing", "%"));
    EXPECT_EQ(lua_gettop(L), 0);
}

// The number of results asked for: "%" count - arguments pushed - 1, at least 0.
TEST_F(LuaHostTest, ResultCountFollowsThePercentCount) {
    // f returns three values whatever it is given, so the height after a call shows how many
    // results the host asked Lua for; Lua drops the rest from the end.
    run("function f(...) return 'r1', 'r2', 'r3' end");
    struct Case {
        const char* title;
        std::function<bool()> call;
        int resultsLeft;
    };
    // Worked through: "%s%d" has 2 signs and 2 arguments, 2 - 2 - 1 = -1, raised to 0. "%d%x%y"
    // gives 3 - 1 - 1 = 1. "%x%y%z" pushes nothing, so 3 - 0 - 1 = 2. "%" gives 1 - 0 - 1 = 0.
    const Case cases[] = {
        {"no result", [&] { return host->cppCallLuaFun("f", "%s%d", "a", 1); }, 0},
        {"one result nothing reads", [&] { return host->cppCallLuaFun("f", "%d%x%y", 1); }, 1},
        {"skipped pieces count", [&] { return host->cppCallLuaFun("f", "%x%y%z"); }, 2},
        {"percent alone", [&] { return host->cppCallLuaFun("f", "%"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Nothing clears the stack between cases. The third case finds the one result of the
        // second still there and must end with 2, not 3, so the order adds to the check.
        EXPECT_TRUE(c.call());
        EXPECT_EQ(lua_gettop(L), c.resultsLeft);
        if (c.resultsLeft > 0) {
            EXPECT_STREQ(lua_tostring(L, 1), "r1");
        }
    }
}

// One row of the result table: what f returns, which helper reads it, and what must be left in the
// variable, the log and the stack.
struct ResultCase {
    const char* title;
    // Pasted into the source of f. An empty text makes f return nothing, and Lua then fills the
    // one result asked for with nil.
    const char* returns;  // Lua expression list f returns
    // The helpers turn the variable they passed into text, so one string comparison serves every
    // result kind. Apart from callBool they do so after a failure too, which shows whether the
    // start value was left alone.
    std::function<bool(LuaManage&, std::string& stored)> call;
    bool succeeds;
    std::string stored;
    std::vector<std::string> errors;
    // Checked results stay on the stack. After a failure the offending value is the topmost one,
    // and those behind it are cut off.
    int stackTop;  // after the call
};

class CallResults : public LuaHostTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(CallResults, ChecksAndStoresWhatTheFormatNames) {
    const ResultCase& c = GetParam();
    run(std::string("function f(...) return ") + c.returns + " end");
    std::string stored;
    // Has to come before the other checks: this call fills stored, the log and the stack that they
    // read.
    EXPECT_EQ(c.call(*host, stored), c.succeeds);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(luaErrors(), c.errors);
    EXPECT_EQ(lua_gettop(L), c.stackTop);
}

// Starts at -1, so a result that fails its check shows as "-1" and cannot be taken for a stored 0.
bool callInt(LuaManage& h, std::string& stored) {
    int value = -1;
    // Two percent signs and no arguments ask for 2 - 0 - 1 = 1 result.
    const bool ok = h.cppCallLuaFun("f", "%:%d", &value);
    stored = std::to_string(value);
    return ok;
}

bool callFloat(LuaManage& h, std::string& stored) {
    float value = -1;
    const bool ok = h.cppCallLuaFun("f", "%:%f", &value);
    // Compared exactly with the float 0.1f, because std::to_string prints six decimals and would
    // hide a small difference. Other values, such as the untouched -1, are shown as "-1.000000".
    stored = value == 0.1f ? "0.1f" : std::to_string(value);
    return ok;
}

// Also passes an argument, to show that pieces before the colon do not shift the results: 3 signs
// - 1 argument - 1 = 1 result. A failure is stored as an empty text, so it cannot be mistaken for
// a false that f returned.
bool callBool(LuaManage& h, std::string& stored) {
    bool value = false;
    const bool ok = h.cppCallLuaFun("f", "%s%:%b", "reply", &value);
    stored = ok ? (value ? "true" : "false") : "";
    return ok;
}

bool callText(LuaManage& h, std::string& stored) {
    const char* value = nullptr;
    const bool ok = h.cppCallLuaFun("f", "%:%s", &value);
    // Copies the characters at once, since the pointer refers to Lua's own string, which is only
    // held by the stack until the next call.
    stored = value ? value : "(null)";
    return ok;
}

// Records only whether a pointer arrived. The table uses this helper for failures;
// ObjectResultGivesBackThePushedObject checks that the right object comes back.
bool callObject(LuaManage& h, std::string& stored) {
    engine::Ref* value = nullptr;
    const bool ok = h.cppCallLuaFun("f", "%:%o", &value);
    stored = value ? "object" : "(null)";
    return ok;
}

// Reads three kinds in one call, 4 - 0 - 1 = 3 results. The joined text shows how far storing got
// before a check failed.
bool callMixed(LuaManage& h, std::string& stored) {
    int number = -1;
    bool flag = false;
    const char* text = nullptr;
    const bool ok = h.cppCallLuaFun("f", "%:%d%b%s", &number, &flag, &text);
    stored = std::to_string(number) + (flag ? " true " : " false ") + (text ? text : "(null)");
    return ok;
}

const char* const kNotInt = "[LUA ERROR] return value is not int";
const char* const kNotBoolean = "[LUA ERROR] return value is not boolean";

// Results are checked and stored one at a time, from the first on. With 7, 'no', 'seven' the 7 is
// stored, 'no' fails as a boolean, the text pointer stays null and two values remain on the stack.
// Numeric strings count as numbers, but a number does not count as a boolean. 1e12 does not fit an
// int and is held at 2147483647 without an error.
const ResultCase kResultCases[] = {
    {"IntFromNumberTruncatesTowardZero", "-3.9", callInt, true, "-3", {}, 1},
    {"IntFromNumericString", "'42'", callInt, true, "42", {}, 1},
    {"IntFromOtherString", "'x'", callInt, false, "-1", {kNotInt}, 1},
    {"IntFromNil", "nil", callInt, false, "-1", {kNotInt}, 1},
    {"IntBeyondRangeStopsAtItsEnd", "1e12", callInt, true, "2147483647", {}, 1},
    {"FloatAtSinglePrecision", "0.1", callFloat, true, "0.1f", {}, 1},
    {"FloatFromNumericString", "'0.1'", callFloat, true, "0.1f", {}, 1},
    {"FloatFromBoolean", "true", callFloat, false, "-1.000000", {"[LUA ERROR] return value is not float"}, 1},
    {"BooleanTrue", "true", callBool, true, "true", {}, 1},
    {"BooleanFalse", "false", callBool, true, "false", {}, 1},
    {"BooleanMissingReadsAsNil", "", callBool, false, "", {kNotBoolean}, 1},
    {"BooleanFromNumber", "1", callBool, false, "", {kNotBoolean}, 1},
    {"TextFromString", "'hello'", callText, true, "hello", {}, 1},
    {"TextFromNumber", "12", callText, true, "12", {}, 1},
    {"TextFromTable", "{}", callText, false, "(null)", {"[LUA ERROR] return value is not string"}, 1},
    {"ObjectFromNil", "nil", callObject, false, "(null)", {"[LUA ERROR] return value is not Ref type"}, 1},
    {"ObjectFromTable", "{}", callObject, false, "(null)", {"[LUA ERROR] return value is not Ref type"}, 1},
    {"EveryResultInOrder", "7, true, 'seven'", callMixed, true, "7 true seven", {}, 3},
    {"FailedCheckCutsTheStackAtTheOffendingResult", "7, 'no', 'seven'", callMixed, false, "7 false (null)",
     {kNotBoolean}, 2},
    {"FirstResultFailing", "'x', true, 's'", callMixed, false, "-1 false (null)", {kNotInt}, 1},
};

INSTANTIATE_TEST_SUITE_P(LuaManage, CallResults, ::testing::ValuesIn(kResultCases),
                         test_support::caseNamedBy(&ResultCase::title));

TEST_F(LuaHostTest, ObjectResultGivesBackThePushedObject) {
    // The global kept holds the value between the two calls, since the second call empties the
    // stack.
    run("function keep(o) kept = o end function f() return kept end");
    Plain object;
    // The cast passes the pointer as engine::Ref*, the type in which the result is read back, and
    // not as Plain*.
    ASSERT_TRUE(host->cppCallLuaFun("keep", "%o", static_cast<engine::Ref*>(&object)));
    engine::Ref* back = nullptr;
    EXPECT_TRUE(host->cppCallLuaFun("f", "%:%o", &back));
    EXPECT_EQ(back, &object);
}

TEST_F(LuaHostTest, ResultPieceWithoutAResultReadsAsMissing) {
    // "d%:%d" pushes two arguments ("d" and "d" before ":"), so the one result piece has
    // no result asked for it.
    run("function f() return 5 end");
    int value = -1;
    // Three percent signs less two arguments less one is 0, so Lua drops the 5 that f returns. The
    // result piece then finds nothing on the stack and fails its check as a nil would.
    EXPECT_FALSE(host->cppCallLuaFun("f", "d%d%:%d", 1, 2, &value));
    EXPECT_EQ(value, -1);
    EXPECT_EQ(luaErrors(), std::vector<std::string>{kNotInt});
}

// Each format asks for 3 - 0 - 1 = 2 results, and its first result piece is unknown: "j", an empty
// piece, or "d " with a blank. That piece steps over 'skipped' without using up &value, so the "d"
// after it stores the 9. Had it taken the pointer, the "d" would have none left.
TEST_F(LuaHostTest, UnknownResultPiecesTakeNoPointerButStandForAResult) {
    run("function f() return 'skipped', 9 end");
    for (const char* format : {"%:%j%d", "%:%%d", "%:%d %d"}) {
        SCOPED_TRACE(format);
        int value = -1;
        EXPECT_TRUE(host->cppCallLuaFun("f", format, &value));
        EXPECT_EQ(value, 9);
    }
}

TEST_F(LuaHostTest, TextResultStaysValidUntilTheNextCall) {
    run("function f(n) return 'result ' .. n end");
    const char* first = nullptr;
    ASSERT_TRUE(host->cppCallLuaFun("f", "%d%:%s", 1, &first));
    // A full collection would free the string if nothing held it; its place on the stack keeps it
    // alive.
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_STREQ(first, "result 1");
    EXPECT_EQ(first, lua_tostring(L, -1)) << "the text is Lua's own, still on the stack";
    const char* second = nullptr;
    // This call empties the stack and so lets go of the first text, which is why first is not read
    // after it.
    ASSERT_TRUE(host->cppCallLuaFun("f", "%d%:%s", 2, &second));
    EXPECT_STREQ(second, "result 2");
    EXPECT_EQ(lua_gettop(L), 1);
}

// A Lua function calls a native function, which calls back into Lua through the host.
// The inner call empties only the native function's own frame.
int nativeCallsBack(lua_State* L) {
    // A native function called from Lua sees only its own arguments on the stack, so this is 3 for
    // the call in the test below.
    const int argumentsBefore = lua_gettop(L);
    int inner = -1;
    const bool ok = LuaManage::sharedHD(false)->cppCallLuaFun("inner", "%d%:%d", argumentsBefore, &inner);
    // Pushed last, because the host call clears this frame when it starts. The inner result still
    // lies below, but returning 1 hands only the top value to Lua. A failure would show up as -100
    // in the text that outer builds.
    lua_pushinteger(L, ok ? inner : -100);
    return 1;
}

// The expected 30 is the 3 arguments times 10. outer reads its own tag after the native call has
// returned, so clearing more than the native frame would spoil the text.
TEST_F(LuaHostTest, NestedCallsEmptyOnlyTheirOwnFrame) {
    lua_register(L, "nativeCallsBack", nativeCallsBack);
    run(R"(
      function inner(n) return n * 10 end
      function outer(tag)
        local value = nativeCallsBack('a', 'b', 'c')
        return tag .. ':' .. value
      end)");
    const char* result = nullptr;
    ASSERT_TRUE(host->cppCallLuaFun("outer", "%s%:%s", "outer", &result));
    EXPECT_STREQ(result, "outer:30");
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(luaErrors().empty());
}

TEST_F(LuaHostTest, ErrorInTheFunctionReachesTheErrorHandler) {
    // Level 0 keeps Lua from putting a position before the text, so 'broken' can be compared as it
    // is. g throws a table, which is no text and reaches the handler as nil.
    run(R"(
      reports = {}
      function __G__TRACKBACK__(message) reports[#reports + 1] = tostring(message) end
      function f() error('broken', 0) end
      function g() error({}) end)");
    // Starts as true so that a false stored by the failed call would be noticed.
    bool flag = true;
    EXPECT_FALSE(host->cppCallLuaFun("f", "%s%:%b", "x", &flag));
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_FALSE(host->cppCallLuaFun("g", "%"));
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(evaluate("#reports .. ' ' .. reports[1] .. ' ' .. reports[2]"), "2 broken nil");
    EXPECT_TRUE(flag) << "nothing stored";
    EXPECT_TRUE(luaErrors().empty());
}

TEST_F(LuaHostTest, ErrorWithoutAHandlerLogsTheHandlersName) {
    run("function f() error('broken') end");
    EXPECT_FALSE(host->cppCallLuaFun("f", "%"));
    // The single entry names the absent handler; the message 'broken' itself is not logged.
    EXPECT_EQ(luaErrors(),
              std::vector<std::string>{"[LUA ERROR] name '__G__TRACKBACK__' does not represent a Lua function"});
    EXPECT_EQ(lua_gettop(L), 0);
}

// The handler counts itself before it fails. A count of 1 shows that its own error is logged and
// not handed back to it, which could go round without end.
TEST_F(LuaHostTest, ErrorInsideTheErrorHandlerIsReportedOnce) {
    run(R"(
      handled = 0
      function __G__TRACKBACK__(message) handled = handled + 1; error('handler broke', 0) end
      function f() error('broken', 0) end)");
    EXPECT_FALSE(host->cppCallLuaFun("f", "%"));
    EXPECT_EQ(evaluate("handled"), "1");
    EXPECT_EQ(luaErrors(), std::vector<std::string>{"[LUA ERROR] error while reporting an error: handler broke"});
    EXPECT_EQ(lua_gettop(L), 0);
    // The handler works again for the next fault.
    EXPECT_FALSE(host->cppCallLuaFun("f", "%"));
    EXPECT_EQ(evaluate("handled"), "2");
}

}  // namespace
