// The call format read by the script host on every call into Lua: any text split into its
// pieces, checked against a plain count of the "%" it holds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lua/LuaCallFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string format(reinterpret_cast<const char*>(data), size);
    const char* text = format.c_str();
    int percents = 0;
    for (const char* c = text; *c != '\0'; ++c) percents += *c == '%';

    LuaCallFormat pieces(text);
    if (pieces.countPercents() != percents) std::abort();
    int count = 0;
    char kind = LuaCallFormat::kSkipped;
    while (pieces.nextPiece(kind)) {
        ++count;
        if (pieces.countPercents() != percents) std::abort();
        if (count == 1 && pieces.percentPassed() != (percents > 0)) std::abort();
    }
    if (count != percents + 1) std::abort();
    return 0;
}
