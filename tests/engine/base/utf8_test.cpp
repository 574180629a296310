/*
 * Checks the decoding of UTF-8 bytes into code points and the splitting of decoded text into
 * lines. The decoding inputs sit in one table and run under their names, so a failure says which
 * one broke.
 */
#include "engine/base/utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

TEST(Utf8, DecodesWellFormedAndReplacesMalformedSequences) {
    const char32_t bad = kReplacementCharacter;
    struct Case {
        const char* name;
        std::string text;
        std::u32string codePoints;
    };
    // A broken sequence gives one replacement character, however many bytes it has: ED A0 80 gives
    // one, not three. Decoding goes on at the first byte that cannot belong to the sequence, so E4
    // followed by b keeps the b.
    const std::vector<Case> cases = {
        {"ascii", "A1%", U"A1%"},
        {"two, three and four bytes", "\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80", U"\u00E9\u4F60\U0001F600"},
        {"largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"stray continuation", "a\x80" "b", std::u32string{U'a', bad, U'b'}},
        {"truncated at the end", "a\xE4\xBD", std::u32string{U'a', bad}},
        {"truncated before ascii", "\xE4" "b", std::u32string{bad, U'b'}},
        {"overlong slash", "\xC0\xAF", std::u32string{bad}},
        {"surrogate", "\xED\xA0\x80", std::u32string{bad}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", std::u32string{bad}},
        {"invalid lead byte", "\xFF" "a", std::u32string{bad, U'a'}},
        {"embedded zero kept", std::string("a\0b", 3), std::u32string{U'a', 0, U'b'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeUtf8(c.text), c.codePoints);
    }
}

TEST(Utf8, SplitsLinesAtEachNewline) {
    // Each newline adds a line, so a trailing one leaves an empty last line; the empty text alone
    // gives no line.
    EXPECT_EQ(splitLines(U""), std::vector<std::u32string>{});
    EXPECT_EQ(splitLines(U"one"), std::vector<std::u32string>{U"one"});
    EXPECT_EQ(splitLines(U"a\n\nb"), (std::vector<std::u32string>{U"a", U"", U"b"}));
    EXPECT_EQ(splitLines(U"a\n"), (std::vector<std::u32string>{U"a", U""}));
    EXPECT_EQ(splitLines(U"\n"), (std::vector<std::u32string>{U"", U""}));
}

}  // namespace
