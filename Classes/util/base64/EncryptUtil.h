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
    static std::string getEncryptStr(const char* text);   // up to the first zero byte; null is empty
    static std::string getEncryptStr(std::string text);   // every byte

    // The readers decode the whole text; a text holding a byte of 128 or more is read as it
    // stands (see base32_decode).
    // A "%d" read: 0 for the empty text, a text without a number, and the value 1588007116;
    // a number beyond int saturates.
    static int getIntByString(std::string text);
    // A "%lf" read: 0.0 for the empty text and a text without a number.
    static double getFloatByString(std::string text);
    // The decoded bytes up to their first zero byte.
    static std::string getStrByString(std::string text);
};
