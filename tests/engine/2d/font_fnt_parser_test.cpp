/*
 * Checks parseBitmapFont on text in the BMFont format: what it reads, what it tolerates and what
 * it refuses. Each test feeds a whole font as a string and looks at the returned parse, which
 * carries either a usable font or an error text. The tests stop on a failed parse before they read
 * the font, and print its error. The last test uses a real font file from the source tree, so the
 * parser is also held to data not written for it.
 */
#include "engine/2d/font_fnt_parser.h"

#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace engine;

// The sample mixes a quoted file name containing a space with an unquoted one, runs of several
// spaces, and negative offsets. Tags such as info and the count lines have no expectation of their
// own; they must simply not stop the parse.
TEST(BitmapFontParse, ReadsEveryTagItUses) {
    const std::string text =
        "info face=\"Ui Nums\" size=48 bold=0 padding=0,0,0,0 spacing=2,0\n"
        "common lineHeight=57 base=45 scaleW=354 scaleH=128 pages=2 packed=0\n"
        "page id=0 file=\"nums 0.png\"\n"
        "page id=1 file=sub/nums_1.png\n"
        "chars count=2\n"
        "char id=48 x=1 y=2 width=26 height=34 xoffset=-1 yoffset=11 xadvance=25 page=0 chnl=15\n"
        "char id=20320   x=30 y=64 width=40 height=41 xoffset=3 yoffset=-2 xadvance=44 page=1 chnl=15\n"
        "kernings count=1\n"
        "kerning first=48 second=20320 amount=-3\n";
    const BitmapFontParse parse = parseBitmapFont(text);
    ASSERT_TRUE(parse.ok()) << parse.error;
    const BitmapFontDefinition& font = parse.font;
    EXPECT_EQ(font.lineHeight, 57);
    EXPECT_EQ(font.base, 45);
    EXPECT_EQ(font.scaleW, 354);
    EXPECT_EQ(font.scaleH, 128);
    EXPECT_EQ(font.pageFiles, (std::vector<std::string>{"nums 0.png", "sub/nums_1.png"}));
    ASSERT_EQ(font.glyphs.size(), 2u);

    const BitmapFontGlyph* zero = font.findGlyph(U'0');
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->x, 1);
    EXPECT_EQ(zero->y, 2);
    EXPECT_EQ(zero->width, 26);
    EXPECT_EQ(zero->height, 34);
    EXPECT_EQ(zero->xOffset, -1);
    EXPECT_EQ(zero->yOffset, 11);
    EXPECT_EQ(zero->xAdvance, 25);
    EXPECT_EQ(zero->page, 0);
    // The file gives ids in decimal: 20320 is 0x4F60, and 48 above is the digit 0.
    const BitmapFontGlyph* wide = font.findGlyph(U'\u4F60');
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->yOffset, -2);
    EXPECT_EQ(wide->page, 1);
    EXPECT_EQ(font.findGlyph(U'1'), nullptr);

    EXPECT_EQ(font.kerningBetween(U'0', U'\u4F60'), -3);
    EXPECT_EQ(font.kerningBetween(U'\u4F60', U'0'), 0);  // pairs are ordered
}

// Covers tabs, carriage returns, blank lines, indentation, keys in another order, an unknown tag
// and unknown keys. The unknown key flavour may even have an empty value, whereas an empty value
// for a known number such as width is an error in the next test.
TEST(BitmapFontParse, ToleratesLineEndingsSpacingAndUnknownParts) {
    const std::string text =
        "common\tlineHeight=20  pages=1 base=16 flavour=\r\n"
        "\r\n"
        "page id=0 file=\"a.png\"\r\n"
        "glyphset name=whatever\r\n"
        "  char id=65 width=5 height=6 xadvance=7 mystery=3\r\n"
        "char id=65 width=8 height=9 xadvance=10";  // last line, no newline; a repeat replaces
    const BitmapFontParse parse = parseBitmapFont(text);
    ASSERT_TRUE(parse.ok()) << parse.error;
    EXPECT_EQ(parse.font.lineHeight, 20);
    EXPECT_EQ(parse.font.base, 16);
    EXPECT_EQ(parse.font.pageFiles, std::vector<std::string>{"a.png"});
    const BitmapFontGlyph* a = parse.font.findGlyph(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 8);
    EXPECT_EQ(a->xAdvance, 10);
    EXPECT_EQ(a->x, 0);  // absent keys read as 0
}

// Errors found while reading a line start with its number, counted from 1. Errors that only the
// whole font can show, such as a declared page without a file or a glyph on an undeclared page,
// carry no line number.
TEST(BitmapFontParse, RefusesFontsThatCannotBeDrawnWithTheReason) {
    const std::string common = "common lineHeight=10 pages=1\n";
    const std::string page = "page id=0 file=p.png\n";
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // Limits worth knowing: 1114112 is 0x110000, one past the last Unicode code point, and
    // 99999999999 does not fit in 32 bits. The junk case x=1a shows that a number must use up its
    // whole value; a leading digit is not enough.
    const std::vector<Case> cases = {
        {"empty", "", "no common line"},
        {"no common", page + "char id=65 width=1 height=1\n", "no common line"},
        {"zero line height", "common lineHeight=0 pages=1\n" + page, "line height must be positive"},
        {"no page", "common lineHeight=10\n", "no page"},
        {"declared page missing", "common lineHeight=10 pages=2\n" + page, "page 1 has no file"},
        {"page without file", common + "page id=0\n", "line 2: page 0 has no file"},
        {"negative page id", common + "page id=-1 file=p.png\n", "line 2: bad page id -1"},
        {"glyph on undeclared page", common + page + "char id=66 page=3\n", "char 66 is on missing page 3"},
        {"char without id", common + page + "char x=1\n", "line 3: char without id"},
        {"number with junk", common + page + "char id=65 x=1a\n", "line 3: bad number x=1a"},
        {"empty number", common + page + "char id=65 width=\n", "line 3: bad number width="},
        {"number out of range", common + page + "char id=65 x=99999999999\n", "line 3: bad number x=99999999999"},
        {"code point out of range", common + page + "char id=1114112\n", "line 3: bad char id 1114112"},
        {"negative size", common + page + "char id=65 width=-2\n", "line 3: negative size for char 65"},
        {"bad kerning", common + page + "kerning first=-1 second=65 amount=1\n", "line 3: bad kerning pair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BitmapFontParse parse = parseBitmapFont(c.text);
        EXPECT_FALSE(parse.ok());
        // The full text is compared, so a change of wording in the parser has to be repeated in
        // the table.
        EXPECT_EQ(parse.error, c.error);
    }
}

TEST(BitmapFontParse, ReadsTheGamesNumberFont) {
    std::ifstream file(std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/res/font/font_uiNums.fnt");
    // Without this check a missing file would read as empty text and show up as a misleading parse
    // error.
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    const BitmapFontParse parse = parseBitmapFont(text.str());
    ASSERT_TRUE(parse.ok()) << parse.error;
    EXPECT_EQ(parse.font.glyphs.size(), 13u);
    EXPECT_EQ(parse.font.pageFiles, std::vector<std::string>{"font_uiNums.png"});
    const BitmapFontGlyph* percent = parse.font.findGlyph(U'%');
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->x, 573);
    EXPECT_EQ(percent->xAdvance, 65);
    EXPECT_EQ(percent->xOffset, -6) << "the outline reaches left of the pen";
}

}  // namespace
