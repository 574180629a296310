/*
 * Checks how layoutBitmapText turns a string into placed glyph quads, a box size and page regions,
 * using a small hand-made font so that the expected numbers can be worked out by hand. Coordinates
 * have y pointing up with the box's bottom-left at the origin, while the font's offsets are
 * measured down from the line top. The layout helper runs a text through the default style with a
 * width limit and alignment, and quadsOf reduces the result to rectangles. The cases then cover
 * pen movement, alignment, line breaking and the shift of the picture regions.
 */
#include "engine/2d/font_bitmap_layout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Glyphs with distinct offsets so a misplaced one shows: "W" reaches past its advance,
// the pair "AB" kerns by -2, the space has no picture.
BitmapFontDefinition testFont() {
    BitmapFontDefinition font;
    font.lineHeight = 20;
    font.base = 16;
    font.pageFiles = {"p0.png", "p1.png"};
    auto add = [&font](char32_t id, int x, int y, int width, int height, int xOffset, int yOffset, int xAdvance,
                       int page) {
        BitmapFontGlyph glyph;
        glyph.id = id;
        glyph.x = x, glyph.y = y, glyph.width = width, glyph.height = height;
        glyph.xOffset = xOffset, glyph.yOffset = yOffset, glyph.xAdvance = xAdvance, glyph.page = page;
        font.glyphs[id] = glyph;
    };
    add(U'A', 0, 0, 10, 12, 1, 2, 12, 0);
    add(U'B', 10, 0, 8, 10, 0, 4, 9, 0);
    add(U'W', 20, 5, 16, 14, -1, 0, 13, 1);
    add(U' ', 0, 0, 0, 0, 0, 0, 5, 0);
    // The key is built from an ordered pair, so this entry affects B after A and leaves A after B
    // alone.
    font.kerning[BitmapFontDefinition::kerningKey(U'A', U'B')] = -2;
    return font;
}

std::vector<Rect> quadsOf(const BitmapTextLayout& layout) {
    std::vector<Rect> quads;
    for (const PlacedGlyph& glyph : layout.glyphs) quads.push_back(glyph.quad);
    return quads;
}

// A width limit of 0 means no limit: the box is then as wide as the widest line instead of a given
// width.
BitmapTextLayout layout(const std::u32string& text, float widthLimit = 0.f,
                        TextHAlignment alignment = TextHAlignment::Left) {
    BitmapTextStyle style;
    style.widthLimit = widthLimit;
    style.alignment = alignment;
    return layoutBitmapText(testFont(), text, style);
}

TEST(BitmapTextLayout, PlacesGlyphsByOffsetAdvanceAndKerning) {
    struct Case {
        const char* name;
        std::u32string text;
        Size size;
        std::vector<Rect> quads;
    };
    // Line top is at the box's top (y = 20 for one line); a quad's top = line top - yoffset.
    const std::vector<Case> cases = {
        {"one glyph", U"A", Size(12, 20), {Rect(1, 6, 10, 12)}},
        {"kerned pair", U"AB", Size(19, 20), {Rect(1, 6, 10, 12), Rect(10, 6, 8, 10)}},
        {"no kerning the other way", U"BA", Size(21, 20), {Rect(0, 6, 8, 10), Rect(10, 6, 10, 12)}},
        {"glyph past its advance sets the width", U"W", Size(15, 20), {Rect(-1, 6, 16, 14)}},
        {"space advances without a quad", U"A B", Size(26, 20), {Rect(1, 6, 10, 12), Rect(17, 6, 8, 10)}},
        {"missing code point is skipped, kerning still applies", U"A?B", Size(19, 20),
         {Rect(1, 6, 10, 12), Rect(10, 6, 8, 10)}},
        {"second line below the first", U"A\nB", Size(12, 40), {Rect(1, 26, 10, 12), Rect(0, 6, 8, 10)}},
        {"empty text", U"", Size(0, 0), {}},
        {"only a newline", U"\n", Size(0, 40), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BitmapTextLayout result = layout(c.text);
        EXPECT_EQ(result.size, c.size);
        EXPECT_EQ(quadsOf(result), c.quads);
    }
}

TEST(BitmapTextLayout, AlignsEachLineInsideTheBoxToWholeUnits) {
    // Lines "A" (width 12) and "BB" (width 18): the box is 18 wide.
    struct Case {
        TextHAlignment alignment;
        float firstLineLeft;  // where A's quad starts (its xoffset is 1)
    };
    const std::vector<Case> cases = {
        {TextHAlignment::Left, 1.f},
        {TextHAlignment::Center, 4.f},  // (18 - 12) / 2 = 3
        {TextHAlignment::Right, 7.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        const BitmapTextLayout result = layout(U"A\nBB", 0.f, c.alignment);
        EXPECT_EQ(result.size, Size(18, 40));
        ASSERT_EQ(result.glyphs.size(), 3u);
        // Glyph 0 is the A of the first line and glyph 1 the first B of the second. Right
        // alignment moves A by 18 - 12 = 6, and its own offset of 1 makes that 7.
        EXPECT_EQ(result.glyphs[0].quad.minX(), c.firstLineLeft);
        EXPECT_EQ(result.glyphs[1].quad.minX(), 0.f);  // the widest line does not move
    }
    // A half-unit centring offset is cut to a whole unit: "B" (width 9) in a 30-unit box.
    const BitmapTextLayout centred = layout(U"B", 30.f, TextHAlignment::Center);
    EXPECT_EQ(centred.glyphs.at(0).quad.minX(), 10.f);  // (30 - 9) / 2 = 10.5
}

// AB is 19 wide and a space 5. With limit 30 the second AB fails at 24 + 12 = 36, so the line ends
// after the space; with limit 20 the space itself fails at 24 and becomes the break.
TEST(BitmapTextLayout, WidthLimitBreaksAtSpacesOrInsideLongWords) {
    struct Case {
        const char* name;
        std::u32string text;
        float limit;
        std::vector<std::u32string> lines;  // glyph ids per line, in order
    };
    const std::vector<Case> cases = {
        {"fits", U"AB AB", 60.f, {U"ABAB"}},
        {"breaks after the last space", U"AB AB AB", 30.f, {U"AB", U"AB", U"AB"}},
        {"the limit itself fits", U"AB B", 24.f, {U"AB", U"B"}},
        {"overflowing space is the break", U"AB B", 20.f, {U"AB", U"B"}},
        {"a word longer than the limit breaks between glyphs", U"AAA", 20.f, {U"A", U"A", U"A"}},
        {"explicit newline still breaks", U"A\nA", 100.f, {U"A", U"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BitmapTextLayout result = layout(c.text, c.limit);
        // With a limit the box takes exactly that width, even where the lines are narrower.
        EXPECT_EQ(result.size.width, c.limit);
        EXPECT_EQ(result.size.height, 20.f * float(c.lines.size()));
        std::vector<std::u32string> lines;
        // Starts above any real line top, so the first glyph opens a line and lines.back() is
        // valid below.
        float lastTop = 1e9f;
        for (const PlacedGlyph& glyph : result.glyphs) {
            // Adding the y offset back to the quad's top undoes the glyph's own shift, so glyphs
            // of one line share a value and a drop means a new line. Spaces place no quad and so
            // are missing from the expected ids.
            const float lineTop = glyph.quad.maxY() + float(testFont().glyphs.at(glyph.id).yOffset);
            if (lineTop < lastTop) lines.emplace_back();
            lastTop = lineTop;
            lines.back().push_back(glyph.id);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(BitmapTextLayout, RegionsComeFromThePageShiftedByTheImageOffset) {
    BitmapTextStyle style;
    style.imageOffset = Vec2(3, 4);
    const BitmapTextLayout result = layoutBitmapText(testFont(), U"AW", style);
    ASSERT_EQ(result.glyphs.size(), 2u);
    EXPECT_EQ(result.glyphs[0].page, 0);
    EXPECT_EQ(result.glyphs[0].region, Rect(3, 4, 10, 12));
    EXPECT_EQ(result.glyphs[1].page, 1);
    // W sits at (20, 5) on its page, so the offset (3, 4) gives (23, 9); the offset moves the
    // region but not its size.
    EXPECT_EQ(result.glyphs[1].region, Rect(23, 9, 16, 14));
}

}  // namespace
