// Static conversions shared by the whole core: integers and JSON values to text, text to
// numbers, splitting at a delimiter, and percentages written as fractions or with "%".
// Header-only and pure, so any unit may use them from any thread.
#pragma once

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <json/value.h>

class TransformType {
public:
    static std::string IntToString(int value) { return formatted("%d", value); }

    // Integers print in full, strings pass unchanged, reals print as "%f"; every other
    // type (null, unsigned, boolean, array, object) gives the empty text.
    static std::string JsonToStr(Json::Value value) {
        switch (value.type()) {
        case Json::intValue: {
            const Json::Int64 number = value.asInt64();
            if (number >= INT_MIN && number <= INT_MAX) return IntToString(static_cast<int>(number));
            return formatted("%lld", static_cast<long long>(number));
        }
        case Json::stringValue:
            return value.asString();
        case Json::realValue:
            return formatted("%f", value.asDouble());
        default:
            return "";
        }
    }

    static int JsonToInt(Json::Value value) {
        switch (value.type()) {
        case Json::intValue:
            return static_cast<int>(value.asInt64());
        case Json::realValue:
            return truncateToInt(value.asDouble());
        case Json::stringValue: {
            const std::string text = value.asString();
            if (text.empty() || text == "null") return 0;
            return CharToInt(text.c_str());
        }
        default:
            return 0;
        }
    }

    // atoi rules: leading blanks, an optional sign, the digits that follow; 0 without digits.
    static int CharToInt(const char* text) {
        if (!text) return 0;
        return static_cast<int>(std::strtol(text, nullptr, 10));
    }

    // strtod rules, narrowed to single precision (out-of-range values become infinities).
    static float CharToFloat(const char* text) {
        if (!text) return 0.f;
        // Halfway between FLT_MAX and 2^128: below it a number still rounds to FLT_MAX
        // (the printed FLT_MAX, 3.40282347e+38, lies above FLT_MAX itself).
        constexpr double kRoundsToInfinity = 0x1.ffffffp+127;
        const double number = std::strtod(text, nullptr);
        if (number >= kRoundsToInfinity) return HUGE_VALF;
        if (number <= -kRoundsToInfinity) return -HUGE_VALF;
        return static_cast<float>(number);
    }

    // k delimiters give k + 1 pieces, empty pieces included; the empty text gives one
    // empty piece. An empty delimiter gives the whole text as the one piece.
    static std::vector<std::string> StringSplit(std::string text, std::string delimiter) {
        std::vector<std::string> pieces;
        if (delimiter.empty()) {
            pieces.push_back(text);
            return pieces;
        }
        text += delimiter;
        const std::string::size_type size = text.size();
        std::string::size_type position = 0;
        while (position < size) {
            const std::string::size_type found = text.find(delimiter, position);
            if (found == std::string::npos) break;
            pieces.push_back(text.substr(position, found - position));
            position = found + delimiter.size();
        }
        return pieces;
    }

    // "0.25" reads as a fraction (25), "50%" as a percentage already (50).
    static float getValueByPercent(std::string text) {
        if (text.find('%') == std::string::npos) return CharToFloat(text.c_str()) * 100.f;
        return CharToFloat(StringSplit(text, "%").front().c_str());
    }

private:
    template <typename... Args>
    static std::string formatted(const char* format, Args... args) {
        const int length = std::snprintf(nullptr, 0, format, args...);
        if (length <= 0) return "";
        std::string text(static_cast<std::string::size_type>(length), '\0');
        std::snprintf(&text[0], text.size() + 1, format, args...);
        return text;
    }

    // Toward zero; values beyond the 32-bit range stop at its ends, NaN gives 0.
    static int truncateToInt(double number) {
        if (std::isnan(number)) return 0;
        if (number >= 2147483647.0) return INT_MAX;
        if (number <= -2147483648.0) return INT_MIN;
        return static_cast<int>(number);
    }
};
