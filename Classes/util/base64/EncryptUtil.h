// Value obfuscation: numbers and texts as private base32 text of their printed form.
// No cipher and no key; it only keeps values from being read or edited at a glance.
#pragma once

#include <string>

class EncryptUtil {
public:
    EncryptUtil() = default;
    virtual ~EncryptUtil() = default;

    static std::string getEncryptStr(int value);          // of "%d"
    static std::string getEncryptStr(float value);        // of "%f"
    static std::string getEncryptStr(const char* text);   // up to the first zero byte
    static std::string getEncryptStr(std::string text);   // every byte

    // 0 for the empty text, text without a number, and the reserved value 1588007116.
    static int getIntByString(std::string text);
    static double getFloatByString(std::string text);
    static std::string getStrByString(std::string text);
};
