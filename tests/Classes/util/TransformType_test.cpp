/*
 * Pins how TransformType converts between numbers, JSON values and text, mostly by tables of
 * inputs and expected results. Text is read as C does it: the number ends at the first character
 * that does not fit, and text without a leading number gives 0. Failures are not reported, so a
 * caller cannot tell "abc" from "0" by the number alone.
 */
#include "util/TransformType.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(TransformType, IntToStringPrintsLikePercentD) {
    EXPECT_EQ(TransformType::IntToString(0), "0");
    EXPECT_EQ(TransformType::IntToString(-17), "-17");
    EXPECT_EQ(TransformType::IntToString(INT_MIN), "-2147483648");
    EXPECT_EQ(TransformType::IntToString(INT_MAX), "2147483647");
}

struct JsonCase {
    Json::Value value;
    std::string text;
    int number;
};

TEST(TransformType, JsonToStrAndJsonToIntGoByTypeTag) {
    Json::Value array(Json::arrayValue);
    array.append(1);
    Json::Value object(Json::objectValue);
    object["a"] = 1;
    // Only the int, real and string tags are converted. 7u carries the unsigned tag, so it gives
    // "" and 0 like the booleans, null and containers, although it holds a number. Reals print
    // with six decimals but are cut towards zero as ints: -3.9 gives "-3.900000" and -3.
    const JsonCase cases[] = {
        {Json::Value(0), "0", 0},
        {Json::Value(-42), "-42", -42},
        {Json::Value(2.5), "2.500000", 2},
        {Json::Value(-0.125), "-0.125000", 0},
        {Json::Value(1.0), "1.000000", 1},
        {Json::Value(3.9), "3.900000", 3},
        {Json::Value(-3.9), "-3.900000", -3},
        {Json::Value("15"), "15", 15},
        {Json::Value("15px"), "15px", 15},
        {Json::Value(" 42"), " 42", 42},
        {Json::Value("abc"), "abc", 0},
        {Json::Value("null"), "null", 0},
        {Json::Value(""), "", 0},
        {Json::Value(true), "", 0},
        {Json::Value(), "", 0},
        {Json::Value(7u), "", 0},
        {array, "", 0},
        {object, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStyledString());
        EXPECT_EQ(TransformType::JsonToStr(c.value), c.text);
        EXPECT_EQ(TransformType::JsonToInt(c.value), c.number);
    }
}

TEST(TransformType, JsonToStrOfHugeRealIsWhole) {
    EXPECT_EQ(TransformType::JsonToStr(Json::Value(1e20)), "100000000000000000000.000000");
    const std::string huge = TransformType::JsonToStr(Json::Value(1e300));
    // 1e300 has 301 digits before the point, and ".000000" adds 7. A double holds it only
    // approximately, so the length and the tail are checked but not the digits.
    EXPECT_EQ(huge.size(), 301u + 7u);
    EXPECT_EQ(huge.substr(huge.size() - 7), ".000000");
}

// Casting a double outside the int range is undefined in C++, so the value has to be bounded
// before the cast.
TEST(TransformType, JsonToIntOfRealsOutsideRangeStopsAtTheEnds) {
    EXPECT_EQ(TransformType::JsonToInt(Json::Value(1e20)), INT_MAX);
    EXPECT_EQ(TransformType::JsonToInt(Json::Value(-1e20)), INT_MIN);
}

TEST(TransformType, CharToNumbersFollowCRules) {
    EXPECT_EQ(TransformType::CharToInt("  -12abc"), -12);
    EXPECT_EQ(TransformType::CharToInt("+7"), 7);
    EXPECT_EQ(TransformType::CharToInt("x1"), 0);
    EXPECT_EQ(TransformType::CharToInt(""), 0);
    EXPECT_FLOAT_EQ(TransformType::CharToFloat("1.5e2"), 150.f);
    EXPECT_FLOAT_EQ(TransformType::CharToFloat(" 0.25 rest"), 0.25f);
    EXPECT_FLOAT_EQ(TransformType::CharToFloat("abc"), 0.f);
}

// Narrowing rounds to the nearest float: only numbers past the largest float's rounding
// range become infinities.
TEST(TransformType, CharToFloatNarrowsToTheNearestFloat) {
    // The border lies halfway between FLT_MAX and 2^128, near 3.40282357e38: 3.4028235e38 is below
    // it and rounds down to FLT_MAX, 3.4028236e38 is above it and becomes infinity. 1e-50 is far
    // below the smallest float and gives 0.
    const std::pair<const char*, float> cases[] = {
        {"3.40282347e+38", FLT_MAX},    {"-3.40282347e+38", -FLT_MAX}, {"3.4028235e38", FLT_MAX},
        {"3.4028236e38", HUGE_VALF},    {"-1e39", -HUGE_VALF},         {"1e-50", 0.f},
        {"0.1", 0.1f},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        // EXPECT_FLOAT_EQ would accept floats a few steps away, which is too loose for a rounding
        // check.
        EXPECT_EQ(TransformType::CharToFloat(text), value);
    }
}

struct SplitCase {
    std::string text;
    std::string delimiter;
    std::vector<std::string> pieces;
};

TEST(TransformType, StringSplitKeepsEmptyPieces) {
    // With n delimiters there are n + 1 pieces: "||" holds two and gives three empty ones, and the
    // empty text gives one. A longer delimiter counts as a whole. An empty delimiter splits
    // nothing.
    const SplitCase cases[] = {
        {"a,b,,c", ",", {"a", "b", "", "c"}},
        {"a,", ",", {"a", ""}},
        {",a", ",", {"", "a"}},
        {"", ",", {""}},
        {"a", "|", {"a"}},
        {"||", "|", {"", "", ""}},
        {"s%:%b", "%", {"s", ":", "b"}},
        {"a::b", "::", {"a", "b"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " at " + c.delimiter);
        EXPECT_EQ(TransformType::StringSplit(c.text, c.delimiter), c.pieces);
    }
}

TEST(TransformType, GetValueByPercentReadsFractionsAndPercentages) {
    // Without a percent sign the number is a fraction and is multiplied by 100; with one, the
    // number before the first sign is taken as it stands. "%30" has nothing before its sign and
    // gives 0.
    const std::pair<const char*, float> cases[] = {
        {"0.25", 25.f}, {"1", 100.f}, {"", 0.f},    {"50%", 50.f}, {"12.5%", 12.5f},
        {"%", 0.f},     {"%30", 0.f}, {"50%%", 50.f}, {"abc", 0.f},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_FLOAT_EQ(TransformType::getValueByPercent(text), value);
    }
}

}  // namespace
