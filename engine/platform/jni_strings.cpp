/*
 * Converts text between the engine's UTF-8 and Java's UTF-16 strings. It goes through UTF-16 units
 * because JNI's own UTF functions use a modified UTF-8, which encodes U+0000 and characters above
 * U+FFFF differently.
 */
#include "engine/platform/jni_strings.h"

#include <vector>
#include "engine/base/utf8.h"

namespace engine::jni {
namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The lead byte tells the length and each following byte carries six bits: U+20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

// An unpaired surrogate gives U+FFFD.
std::string utf8FromUtf16(const jchar* units, jsize count) {
    std::string out;
    out.reserve(std::size_t(count));
    for (jsize i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        // The bounds check comes before the look at the next unit, so a high surrogate at the very
        // end counts as unpaired.
        if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(units[i + 1])) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
            // extra increment then skips the low half.
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, kReplacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::vector<jchar> utf16FromUtf8(const std::string& text) {
    std::vector<jchar> units;
    units.reserve(text.size());
    for (const char32_t codePoint : decodeUtf8(text)) {
        if (codePoint < 0x10000) {
            units.push_back(jchar(codePoint));
        } else {
            // The reverse split: U+1F600 less 0x10000 is 0xF600, whose upper ten bits give D83D
            // and lower ten DE00.
            units.push_back(jchar(0xD800 + ((codePoint - 0x10000) >> 10)));
            units.push_back(jchar(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
        }
    }
    return units;
}

}  // namespace

std::string stringFromJava(JNIEnv* env, jstring value) {
    if (!env || !value) return std::string();
    const jsize length = env->GetStringLength(value);
    const jchar* units = env->GetStringChars(value, nullptr);
    if (!units) return std::string();
    // The text is copied before the units go back to the VM, since the pointer is invalid after
    // the release.
    std::string text = utf8FromUtf16(units, length);
    env->ReleaseStringChars(value, units);
    return text;
}

jstring newJavaString(JNIEnv* env, const std::string& text) {
    const std::vector<jchar> units = utf16FromUtf8(text);
    // An empty vector's data() may be null, so an empty text passes the address of a real unit
    // with length 0.
    const jchar none = 0;
    return env->NewString(units.empty() ? &none : units.data(), jsize(units.size()));
}

}  // namespace engine::jni
