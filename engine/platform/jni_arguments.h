// The typed argument list of a call to a static platform method: 32-bit integers and
// UTF-8 texts, in the order of the method's parameters.
//
// argumentsMatch checks a list against a JNI method signature, so a call whose
// arguments disagree with its signature is refused before it reaches either backend.
// Only the parameter kinds that cross the bridge are understood: "I" and
// "Ljava/lang/String;", with the result "V".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::jni {

class Argument {
public:
    enum class Kind { Integer, Text };

    static Argument fromInteger(std::int32_t value) { return Argument(Kind::Integer, value, std::string()); }
    static Argument fromText(std::string value) { return Argument(Kind::Text, 0, std::move(value)); }

    Kind getKind() const { return kind_; }
    std::int32_t getInteger() const { return integer_; }  // 0 for a text
    const std::string& getText() const { return text_; }   // empty for an integer

    bool operator==(const Argument& other) const {
        return kind_ == other.kind_ && integer_ == other.integer_ && text_ == other.text_;
    }

private:
    Argument(Kind kind, std::int32_t integer, std::string text)
        : kind_(kind), integer_(integer), text_(std::move(text)) {}

    Kind kind_;
    std::int32_t integer_;
    std::string text_;
};

using Arguments = std::vector<Argument>;

inline Argument integer(std::int32_t value) { return Argument::fromInteger(value); }
inline Argument text(std::string value) { return Argument::fromText(std::move(value)); }

// True when signature is "(" parameters ")V" and the parameters are, one by one, of the
// kinds of arguments.
bool argumentsMatch(const std::string& signature, const Arguments& arguments);

// "classPath.method signature", as the log lines name a method.
std::string describeMethod(const std::string& classPath, const std::string& method, const std::string& signature);

}  // namespace engine::jni
