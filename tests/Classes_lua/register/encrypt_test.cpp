// Value obfuscation from the scripts: what each function hands to EncryptUtil, the texts
// it gives back (without the zero characters of pad positions), and refused arguments.
#include "util/base64/EncryptUtil.h"
#include "Classes_lua/register/native_function_fixture.h"

namespace {

using native_function_test::NativeFunctionTest;

// The text as the scripts receive it: up to its first zero byte.
std::string asScriptsSeeIt(const std::string& text) { return text.c_str(); }

// Each result is compared with the native encoder run on the value the function should have read,
// so the cases state the conversions. Fractions are cut toward zero (3.9 gives 3, -3.9 gives -3),
// numeric text counts as a number, a number counts as text, and the last of several arguments is
// used.
TEST_F(NativeFunctionTest, EncodersHandTheirValueToEncryptUtil) {
    // In the zero byte case the doubled backslash leaves the escape for Lua to read, and the
    // explicit length 3 keeps std::string from stopping at the zero.
    const struct {
        const char* call;
        std::string expected;
    } cases[] = {
        {"EncryptUtil_getEncryptStrInt(-42)", EncryptUtil::getEncryptStr(-42)},
        {"EncryptUtil_getEncryptStrInt(3.9)", EncryptUtil::getEncryptStr(3)},
        {"EncryptUtil_getEncryptStrInt(-3.9)", EncryptUtil::getEncryptStr(-3)},
        {"EncryptUtil_getEncryptStrInt('7')", EncryptUtil::getEncryptStr(7)},
        {"EncryptUtil_getEncryptStrInt(1, 5)", EncryptUtil::getEncryptStr(5)},
        {"EncryptUtil_getEncryptStrFloat(0.1)", EncryptUtil::getEncryptStr(0.1f)},
        {"EncryptUtil_getEncryptStrFloat('2.5')", EncryptUtil::getEncryptStr(2.5f)},
        {"EncryptUtil_getEncryptStrString('gold')", EncryptUtil::getEncryptStr(std::string("gold"))},
        {"EncryptUtil_getEncryptStrString('a\\0b')", EncryptUtil::getEncryptStr(std::string("a\0b", 3))},
        {"EncryptUtil_getEncryptStrString(12)", EncryptUtil::getEncryptStr(std::string("12"))},
        {"EncryptUtil_getEncryptStrString()", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(results(c.call), "1:" + asScriptsSeeIt(c.expected));
    }
    // Lua's # counts every byte, so a pad position kept as a zero byte would show here. The
    // comparisons above end at the first zero byte and would miss it.
    EXPECT_EQ(results("#EncryptUtil_getEncryptStrInt(5)"), "1:2") << "one byte: two symbols, no pad characters";
}

TEST_F(NativeFunctionTest, ReadersGiveBackWhatTheEncodersMade) {
    EXPECT_EQ(results("EncryptUtil_getIntByString(EncryptUtil_getEncryptStrInt(-123456))"), "1:-123456");
    // Not every integer comes back as itself: this one reads as 0, and the test holds that result
    // in place.
    EXPECT_EQ(results("EncryptUtil_getIntByString(EncryptUtil_getEncryptStrInt(1588007116))"), "1:0");
    EXPECT_EQ(results("EncryptUtil_getFloatByString(EncryptUtil_getEncryptStrFloat(1.5))"), "1:1.5");
    EXPECT_EQ(results("EncryptUtil_getStrByString(EncryptUtil_getEncryptStrString('hello'))"), "1:hello");
    // The readers also take the last argument, so 'x' is ignored.
    EXPECT_EQ(results("EncryptUtil_getStrByString('x', EncryptUtil_getEncryptStrString('last'))"), "1:last");
    EXPECT_EQ(results("EncryptUtil_getIntByString()"), "1:0");
}

// Two kinds of line can appear: one from reading a string argument, counted from 1, and one naming
// arg0. The string encoder and the float reader log both in that order, the number encoders only
// the second, and the integer and string readers only the first. A missing argument is refused by
// the integer encoder, though the string encoder accepts it as empty text.
TEST_F(NativeFunctionTest, EncryptUtilArgumentsOfTheWrongKindAreRefused) {
    const std::string table = "must be string, not table";
    expectRefused({
        {"EncryptUtil_getEncryptStrInt({})", {"[LUA ERROR] EncryptUtil_getEncryptStrInt - arg0 is must to be int"}},
        {"EncryptUtil_getEncryptStrInt('abc')", {"[LUA ERROR] EncryptUtil_getEncryptStrInt - arg0 is must to be int"}},
        {"EncryptUtil_getEncryptStrInt()", {"[LUA ERROR] EncryptUtil_getEncryptStrInt - arg0 is must to be int"}},
        {"EncryptUtil_getEncryptStrFloat(true)",
         {"[LUA ERROR] EncryptUtil_getEncryptStrFloat - arg0 is must to be float"}},
        {"EncryptUtil_getEncryptStrString({})",
         {"[LUA ERROR] EncryptUtil_getEncryptStrString: argument #1 " + table,
          "[LUA ERROR] EncryptUtil_getEncryptStrString - arg0 is must to be string"}},
        {"EncryptUtil_getFloatByString({})",
         {"[LUA ERROR] EncryptUtil_getFloatByString: argument #1 " + table,
          "[LUA ERROR] EncryptUtil_getFloatByString - arg0 is must to be string"}},
        {"EncryptUtil_getIntByString({})", {"[LUA ERROR] EncryptUtil_getIntByString: argument #1 " + table}},
        {"EncryptUtil_getStrByString('x', {})", {"[LUA ERROR] EncryptUtil_getStrByString: argument #2 " + table}},
    });
}

}  // namespace
