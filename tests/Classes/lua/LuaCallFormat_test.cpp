#include "lua/LuaCallFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every piece's kind in order, a skipped piece shown as "_".
std::string kindsOf(const char* format) {
    LuaCallFormat pieces(format);
    std::string kinds;
    char kind = LuaCallFormat::kSkipped;
    while (pieces.nextPiece(kind)) kinds += kind == LuaCallFormat::kSkipped ? '_' : kind;
    return kinds;
}

// The "%" count, asked after reading the given number of pieces.
int percentsAfterReading(const char* format, int piecesRead) {
    LuaCallFormat pieces(format);
    char kind = LuaCallFormat::kSkipped;
    for (int i = 0; i < piecesRead; ++i) pieces.nextPiece(kind);
    return pieces.countPercents();
}

TEST(LuaCallFormat, PiecesAreTheTextBetweenPercents) {
    struct Case {
        const char* format;
        const char* kinds;
        int percents;
    };
    const Case cases[] = {
        {"", "_", 0},
        {"%", "__", 1},
        {"%s%:%b", "_s:b", 3},
        {"%d ", "__", 1},          // 'd ' is not a letter piece
        {"%d%s%x", "_dsx", 3},
        {"d%s", "ds", 1},          // piece 0 is the text before the first "%"
        {"%%d", "__d", 2},         // an empty piece between two "%"
        {"%dd%o", "__o", 2},
        {"%o%", "_o_", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(kindsOf(c.format), c.kinds);
        LuaCallFormat firstPieceRead(c.format);
        char kind = LuaCallFormat::kSkipped;
        firstPieceRead.nextPiece(kind);
        EXPECT_EQ(firstPieceRead.percentPassed(), c.percents > 0);
        for (int read = 0; read <= 4; ++read) EXPECT_EQ(percentsAfterReading(c.format, read), c.percents) << read;
    }
}

}  // namespace
