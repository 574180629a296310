// Reading a call format in place, without copying it: the pieces of the text split at
// "%" (piece 0 is the text before the first "%"), each seen as the one letter it names or
// as nothing. The script host reads a format on every call into Lua, so this is inline,
// never allocates, and scans each byte about once, with plain loops (formats are a few
// bytes long).
#pragma once

class LuaCallFormat {
public:
    // The kind of a piece that is not exactly one character (the empty piece included).
    static constexpr char kSkipped = '\0';
    // The piece that separates the arguments from the results.
    static constexpr char kResultsFollow = ':';

    // A null format has no pieces.
    explicit LuaCallFormat(const char* format) : next_(format) {}

    // Moves to the next piece and gives its kind: its one character, or kSkipped.
    // False when no piece is left.
    bool nextPiece(char& kind) {
        if (!next_) return false;
        const char* end = next_;
        while (*end != '\0' && *end != '%') ++end;
        kind = end - next_ == 1 ? *next_ : kSkipped;
        if (*end == '%') {
            ++percentsPassed_;
            next_ = end + 1;
        } else {
            next_ = nullptr;
        }
        return true;
    }

    // Whether a "%" ended one of the pieces read so far; after piece 0, whether the format
    // holds any.
    bool percentPassed() const { return percentsPassed_ > 0; }

    // The number of "%" in the whole format (those not read yet are counted now).
    int countPercents() const {
        int count = percentsPassed_;
        for (const char* c = next_; c && *c != '\0'; ++c) count += *c == '%';
        return count;
    }

private:
    const char* next_;        // start of the next piece; null once the last one was read
    int percentsPassed_ = 0;  // "%" that ended the pieces read so far
};
