/*
 * Splits a call format at each "%" and counts the signs: "%d%:" gives an empty piece, reported as
 * kSkipped, then 'd', then ':'.
 */
#include "lua/LuaCallFormat.h"

#include <cstring>

bool LuaCallFormat::nextPiece(char& kind) {
    if (!next_) return false;
    const char* begin = next_;
    const char* end = std::strchr(begin, '%');
    next_ = end ? end + 1 : nullptr;
    const std::size_t length = end ? static_cast<std::size_t>(end - begin) : std::strlen(begin);
    kind = length == 1 ? *begin : kSkipped;
    return true;
}

std::size_t LuaCallFormat::countPercents(const char* format) {
    std::size_t count = 0;
    for (const char* c = std::strchr(format, '%'); c; c = std::strchr(c + 1, '%')) ++count;
    return count;
}
