/*
 * Cuts the input at each separator until count - 1 parts are taken, then keeps the remainder as
 * one more part and pads with empty strings: "a\n====\nb" with count 3 gives "a", "b" and "".
 */
#include "support/parts.h"

namespace fuzz_support {

std::vector<std::string> splitParts(const std::uint8_t* data, std::size_t size, std::size_t count) {
    static const std::string separator = "\n====\n";
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (parts.size() + 1 < count) {
        const std::string::size_type end = input.find(separator, start);
        if (end == std::string::npos) break;
        parts.push_back(input.substr(start, end - start));
        start = end + separator.size();
    }
    parts.push_back(input.substr(start));
    parts.resize(count);
    return parts;
}

}  // namespace fuzz_support
