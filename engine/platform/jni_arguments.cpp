/*
 * Checks a call's arguments against a JNI signature by walking both in step, and formats method
 * names for logs.
 */
#include "engine/platform/jni_arguments.h"

namespace engine::jni {
namespace {

const std::string kStringParameter = "Ljava/lang/String;";

}  // namespace

bool argumentsMatch(const std::string& signature, const Arguments& arguments) {
    if (signature.empty() || signature[0] != '(') return false;
    std::size_t position = 1;
    std::size_t index = 0;
    while (position < signature.size() && signature[position] != ')') {
        Argument::Kind kind;
        if (signature[position] == 'I') {
            kind = Argument::Kind::Integer;
            position += 1;
        } else if (signature.compare(position, kStringParameter.size(), kStringParameter) == 0) {
            kind = Argument::Kind::Text;
            position += kStringParameter.size();
        } else {
            return false;
        }
        // For "(ILjava/lang/String;)V" with an integer and a text, position goes 1, 2, 20 and
        // index ends at 2. A surplus parameter fails here.
        if (index == arguments.size() || arguments[index].getKind() != kind) return false;
        ++index;
    }
    // Surplus arguments fail the count. A signature without ")" leaves position at its end, where
    // the empty rest differs from ")V".
    return index == arguments.size() && signature.compare(position, std::string::npos, ")V") == 0;
}

std::string describeMethod(const std::string& classPath, const std::string& method, const std::string& signature) {
    return classPath + "." + method + signature;
}

}  // namespace engine::jni
