/*
 * Pins down how the argument readers turn Lua stack values into C++ optionals. The strict readers
 * take a function name and log a complaint when they refuse a value; the loose text and number
 * readers just come back empty. A table of cases pushes one value, reads it and compares the
 * result as text, the log and the stack height. The remaining tests cover what the table can't:
 * numbers that must stay numbers, the index -1, an empty stack and the class name of an engine
 * object in a complaint.
 */
#include "engine/script/lua_arguments.h"

#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <string>
#include "engine/2d/node.h"
#include "engine/script/lua_object.h"
#include "lua_fixture.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

// One reading of one value: pushValue leaves the value alone on the stack (or nothing, for
// an argument that is absent); the reading gives its result as text ("fail" when it fails).
struct ReadingCase {
    const char* what;
    std::function<void(lua_State*)> pushValue;
    std::function<std::string(lua_State*)> read;
    std::string expected;
    std::string complaint;  // the expected log line, empty for none
};

// Brings the different optionals to one comparable form. Quotes keep an empty string visible as
// '', a bool is promoted to int and prints as 1 or 0, and a double prints with six decimals, so
// 2.5 becomes 2.500000.
template <typename T>
std::string show(const std::optional<T>& value) {
    if (!value) return "fail";
    if constexpr (std::is_same_v<T, std::string>) return "'" + *value + "'";
    else return std::to_string(*value);
}

// The "f" stands in for the name of the called script function and reappears at the start of the
// expected complaints.
const auto strictText = [](lua_State* L) { return show(lua::readStrictText(L, 1, "f")); };
const auto strictInteger = [](lua_State* L) { return show(lua::readStrictInteger(L, 1, "f")); };
const auto strictBoolean = [](lua_State* L) { return show(lua::readStrictBoolean(L, 1, "f")); };
const auto strictNumber = [](lua_State* L) { return show(lua::readStrictNumber(L, 1, "f")); };
// These two readers get no function name, and the cases below expect an empty log from them even
// when they fail.
const auto looseText = [](lua_State* L) { return show(lua::readLooseText(L, 1)); };
const auto number = [](lua_State* L) { return show(lua::readNumber(L, 1)); };

auto pushNumber(double value) { return [value](lua_State* L) { lua_pushnumber(L, value); }; }
// Only the pointer is captured, so the text must outlive the lambda; the string literals used here
// do.
auto pushText(const char* text) { return [text](lua_State* L) { lua_pushstring(L, text); }; }
auto pushBoolean(bool value) { return [value](lua_State* L) { lua_pushboolean(L, value); }; }
const auto pushNil = [](lua_State* L) { lua_pushnil(L); };
const auto pushTable = [](lua_State* L) { lua_newtable(L); };
// With the stack left empty, index 1 lies past the top, which Lua reports as "no value" rather
// than nil.
const auto pushNothing = [](lua_State*) {};

class LuaArgumentsTest : public engine_test::LuaTest {};

TEST_F(LuaArgumentsTest, ReadingsAcceptWhatTheirTableSaysAndComplainAboutTheRest) {
    // Nil and an absent argument read as empty text or false, but an integer refuses both.
    // Integers keep the low 32 bits: 4294967301 is 2^32 + 5 and gives 5, while 2147483648 is 2^31
    // and turns into -2147483648. Strict text refuses booleans and strict boolean refuses numbers,
    // so neither kind is converted into the other.
    const ReadingCase cases[] = {
        {"text from a string", pushText("abc"), strictText, "'abc'", ""},
        {"text from an integral number", pushNumber(12), strictText, "'12'", ""},
        {"text from a fraction", pushNumber(1.5), strictText, "'1.5'", ""},
        {"text from nil", pushNil, strictText, "''", ""},
        {"text from nothing", pushNothing, strictText, "''", ""},
        {"text from a boolean", pushBoolean(true), strictText, "fail",
         "[LUA ERROR] f: argument #1 must be string, not boolean"},
        {"text from a table", pushTable, strictText, "fail", "[LUA ERROR] f: argument #1 must be string, not table"},

        {"integer from a number", pushNumber(7), strictInteger, "7", ""},
        {"integer truncated toward zero", pushNumber(-7.9), strictInteger, "-7", ""},
        {"integer from a numeric string", pushText("42"), strictInteger, "42", ""},
        {"integer wrapped to 32 bits", pushNumber(4294967301.0), strictInteger, "5", ""},
        {"integer past the signed range", pushNumber(2147483648.0), strictInteger, "-2147483648", ""},
        {"integer from other text", pushText("x"), strictInteger, "fail",
         "[LUA ERROR] f: argument #1 must be integer, not string"},
        {"integer from nil", pushNil, strictInteger, "fail", "[LUA ERROR] f: argument #1 must be integer, not nil"},
        {"integer from nothing", pushNothing, strictInteger, "fail",
         "[LUA ERROR] f: argument #1 must be integer, not no value"},

        {"boolean true", pushBoolean(true), strictBoolean, "1", ""},
        {"boolean false", pushBoolean(false), strictBoolean, "0", ""},
        {"boolean from nil", pushNil, strictBoolean, "0", ""},
        {"boolean from nothing", pushNothing, strictBoolean, "0", ""},
        {"boolean from a number", pushNumber(1), strictBoolean, "fail",
         "[LUA ERROR] f: argument #1 must be boolean, not number"},
        {"boolean from text", pushText("true"), strictBoolean, "fail",
         "[LUA ERROR] f: argument #1 must be boolean, not string"},

        {"strict number from a numeric string", pushText("2.5"), strictNumber, "2.500000", ""},
        {"strict number from a table", pushTable, strictNumber, "fail",
         "[LUA ERROR] f: argument #1 must be number, not table"},

        {"loose text from a string", pushText("a b"), looseText, "'a b'", ""},
        {"loose text from a number", pushNumber(3), looseText, "'3'", ""},
        {"loose text from nil", pushNil, looseText, "fail", ""},
        {"loose text from a table", pushTable, looseText, "fail", ""},

        {"number from a number", pushNumber(2.5), number, "2.500000", ""},
        {"number from a numeric string", pushText(" 2.5 "), number, "2.500000", ""},
        {"number from other text", pushText("x"), number, "fail", ""},
        {"number from a boolean", pushBoolean(true), number, "fail", ""},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, so that the new value lands at index 1, where the
        // readers look.
        lua_settop(L, 0);
        c.pushValue(L);
        const int top = lua_gettop(L);
        // Starts capturing only after the push, so the lines compared below come from the reading
        // itself.
        test_support::LogCapture log;
        EXPECT_EQ(c.read(L), c.expected);
        // A case without a complaint expects an empty list, so an unexpected log line fails it
        // too.
        const std::vector<std::string> expectedLog =
            c.complaint.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.complaint};
        EXPECT_EQ(log.lines(), expectedLog);
        // A reader must leave the height as it was, since callers go on addressing their other
        // arguments by index.
        EXPECT_EQ(lua_gettop(L), top);
        if (top > 0) {
            EXPECT_EQ(lua_type(L, 1), lua_type(L, -1));
        }
    }
}

// lua_tolstring rewrites a number in its stack slot as a string. The reader has to avoid that
// effect, or reading an argument as text would change its type for whoever looks at it next.
TEST_F(LuaArgumentsTest, NumberReadAsTextStaysANumberOnTheStack) {
    lua_pushnumber(L, 12);
    EXPECT_EQ(lua::readStrictText(L, 1, "f"), "12");
    EXPECT_EQ(lua_type(L, 1), LUA_TNUMBER);
}

TEST_F(LuaArgumentsTest, TopIsTheLastArgumentAndComplaintsNameItsPosition) {
    lua_pushstring(L, "50%");
    lua_pushstring(L, "0.2");
    // Two strings are on the stack, so -1 means the second one, not the first.
    EXPECT_EQ(lua::readStrictText(L, -1, "f"), "0.2");

    lua_newtable(L);
    test_support::LogCapture log;
    // The table is now the third value. The complaint must turn -1 into its absolute position, 3,
    // because a script author counts arguments from the front.
    EXPECT_FALSE(lua::readStrictInteger(L, -1, "f"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[LUA ERROR] f: argument #3 must be integer, not table"});
}

// With no values, -1 resolves to position 0, which is no real stack slot. The readers treat it
// like an absent argument: text is empty, boolean is false, loose text is missing, and only the
// integer reader complains, naming argument #0.
TEST_F(LuaArgumentsTest, TopOfAnEmptyStackReadsAsNothing) {
    test_support::LogCapture log;
    EXPECT_EQ(lua::readStrictText(L, -1, "f"), "");
    EXPECT_EQ(lua::readStrictBoolean(L, -1, "f"), false);
    EXPECT_FALSE(lua::readLooseText(L, -1));
    EXPECT_FALSE(lua::readStrictInteger(L, -1, "f"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[LUA ERROR] f: argument #0 must be integer, not no value"});
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaArgumentsTest, ComplaintNamesTheClassOfAnEngineObject) {
    Node* node = Node::create();
    // To Lua the object is plain userdata; the complaint is expected to give the more useful class
    // name instead.
    lua::pushObject(L, node, "engine.Node");
    test_support::LogCapture log;
    EXPECT_FALSE(lua::readStrictText(L, 1, "f"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[LUA ERROR] f: argument #1 must be string, not engine.Node"});
}

}  // namespace
