// Reading a call format in place, without copying it: the pieces of the text split at
// "%" (piece 0 is the text before the first "%"), each seen as the one letter it names or
// as nothing. Used by the script host for every call into Lua, so it never allocates.
#pragma once

#include <cstddef>

class LuaCallFormat {
public:
    // The kind of a piece that is not exactly one character (the empty piece included).
    static constexpr char kSkipped = '\0';
    // The piece that separates the arguments from the results.
    static constexpr char kResultsFollow = ':';

    explicit LuaCallFormat(const char* format) : next_(format) {}

    // Moves to the next piece and gives its kind: its one character, or kSkipped.
    // False when no piece is left.
    bool nextPiece(char& kind);

    // The number of "%" in the whole format.
    static std::size_t countPercents(const char* format);

private:
    const char* next_;  // start of the next piece; null once the last one was read
};
