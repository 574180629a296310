/*
 * Checks BitmapFontLabel from font file to recorded draw commands. The fixture writes a two-page
 * font and its pictures into a sandbox; a test creates a label, changes it through its setters and
 * hands it to the recorder, which returns the draws with their texture, quads and colours. Glyph
 * positions in the quads are local to the label, and worldPosition applies its transform. The
 * expected numbers follow from the metrics in the font text, and texture coordinates are pixels
 * divided by the size of the page picture.
 */
#include "engine/2d/label_bmfont.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "../base/frame_loop_fixture.h"
#include "engine/2d/texture_cache.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/program_cache.h"
#include "picture_fixture.h"
#include "recorded_drawing.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;

// Two pages, the second in a folder below the font: "A" and "B" on page 0, "W" on page 1.
const char* const kTwoPageFont =
    "info face=\"test\" size=16\n"
    "common lineHeight=20 base=16 scaleW=40 scaleH=20 pages=2\n"
    "page id=0 file=\"t0.png\"\n"
    "page id=1 file=\"pages/t1.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=12 page=0 chnl=15\n"
    "char id=66 x=10 y=4 width=8 height=10 xoffset=0 yoffset=4 xadvance=9 page=0 chnl=15\n"
    "char id=87 x=16 y=8 width=16 height=14 xoffset=-1 yoffset=0 xadvance=13 page=1 chnl=15\n";

// The font and its pictures must exist before a label is created, since a label loads its font on
// creation. Their contents are plain, as only the picture sizes enter the expected numbers.
class BitmapFontLabelTest : public engine_test::FrameLoopTest {
protected:
    void SetUp() override {
        FrameLoopTest::SetUp();
        // The texture cache outlives a test and is searched by name, so entries left by another
        // test could answer for the same file names here. It is emptied before and after.
        TextureCache::getInstance().removeAllTextures();
        writePicture("font/t0.png", 40, 20);
        writePicture("font/pages/t1.png", 32, 32);
        sandbox.packaged().write("font/t.fnt", kTwoPageFont);
    }
    void TearDown() override {
        FrameLoopTest::TearDown();
        TextureCache::getInstance().removeAllTextures();
    }
    // Paints one opaque grey; width and height matter, because texture coordinates are fractions
    // of them.
    void writePicture(const std::string& name, int width, int height) const {
        sandbox.packaged().write(name, picture_fixture::png(width, height, 4,
                                                            picture_fixture::solidRgba(width, height, 9, 9, 9, 255)));
    }

    test_support::FileSandbox sandbox;
    engine_test::RecordedDrawing drawing;
};

TEST_F(BitmapFontLabelTest, DrawsOneBatchPerPageWithGlyphsPlacedByTheFont) {
    BitmapFontLabel* label = BitmapFontLabel::create("AWA", "font/t.fnt");
    ASSERT_TRUE(label->hasFont());
    // A: 0..12 (edge 11); W: pen 12, edge 12 - 1 + 16 = 27, pen 25; A: pen 25, edge 36, pen 37.
    EXPECT_EQ(label->getContentSize(), Size(37, 20));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    label->setPosition(100.f, 50.f);
    label->setGlobalZOrder(3.f);

    // Page files are named relative to the font's folder: t0.png in font/t.fnt becomes
    // font/t0.png, and pages/t1.png becomes font/pages/t1.png.
    Texture2D* page0 = TextureCache::getInstance().getTextureForKey("font/t0.png");
    Texture2D* page1 = TextureCache::getInstance().getTextureForKey("font/pages/t1.png");
    ASSERT_NE(page0, nullptr);
    ASSERT_NE(page1, nullptr);
    EXPECT_EQ(label->getPageTexture(0), page0);
    EXPECT_EQ(label->getPageTexture(1), page1);
    EXPECT_EQ(label->getPageTexture(2), nullptr);

    const std::vector<RecordedDraw>& draws = drawing.draw(label);
    // Glyphs are grouped by page and not kept in text order: both A glyphs go into the first draw
    // although W stands between them.
    ASSERT_EQ(draws.size(), 2u);
    const RecordedDraw& first = draws[0];
    EXPECT_EQ(first.texture, page0);
    EXPECT_EQ(first.programName, ProgramCache::kPositionTextureColorNoMvp);
    EXPECT_EQ(first.blend, BlendFunc::alphaNonPremultiplied());
    EXPECT_EQ(first.globalDepth, 3.f);
    ASSERT_EQ(first.quads.size(), 2u);
    // The anchor puts the box's centre on the position: its bottom-left is at (81.5, 40).
    EXPECT_EQ(first.worldPosition(0, &Quad::bottomLeft), Vec2(82.5f, 46.f));
    // The second A has its pen at 25, so it runs from 26 to 36; its top is 2 below the line top,
    // at 40 + 18 = 58.
    EXPECT_EQ(first.worldPosition(1, &Quad::topRight), Vec2(81.5f + 26.f + 10.f, 58.f));
    // A is pixels (0, 0)..(10, 12) of the 40 x 20 page.
    EXPECT_EQ(first.quads[0].topLeft.texCoords, Vec2(0.f, 0.f));
    EXPECT_EQ(first.quads[0].bottomRight.texCoords, Vec2(0.25f, 0.6f));

    const RecordedDraw& second = draws[1];
    EXPECT_EQ(second.texture, page1);
    ASSERT_EQ(second.quads.size(), 1u);
    // Local to the label: the pen is at 12 and the offset -1 gives 11, while 20 - 0 - 14 = 6.
    EXPECT_EQ(second.quads[0].bottomLeft.position, Vec2(11.f, 6.f));
    EXPECT_EQ(second.quads[0].topLeft.texCoords, Vec2(0.5f, 0.25f));  // (16, 8) of 32 x 32
    // The region ends at (16 + 16, 8 + 14) = (32, 22) on the 32 x 32 page.
    EXPECT_EQ(second.quads[0].bottomRight.texCoords, Vec2(1.f, 22.f / 32.f));
}

TEST_F(BitmapFontLabelTest, SettersLayTheTextOutAgain) {
    BitmapFontLabel* label = BitmapFontLabel::create("AWA", "font/t.fnt");
    label->setString("B");
    EXPECT_EQ(label->getString(), "B");
    // B alone advances by 9, and the height is still one line of 20.
    EXPECT_EQ(label->getContentSize(), Size(9, 20));
    ASSERT_EQ(drawing.draw(label).size(), 1u);  // page 1 has no glyph left

    label->setWidthLimit(50.f);
    // The box takes the limit as its width, even though the text needs only 9.
    EXPECT_EQ(label->getContentSize(), Size(50, 20));
    label->setAlignment(TextHAlignment::Right);
    const std::vector<RecordedDraw>& draws = drawing.draw(label);
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].quads.size(), 1u);
    // Right alignment puts the 9-wide line at 50 - 9 = 41; B's bottom is 20 - 4 - 10 = 6.
    EXPECT_EQ(draws[0].quads[0].bottomLeft.position, Vec2(41.f, 6.f));

    label->setString("A\nB");
    // The width limit set earlier still holds after the text changes; only the height grows to two
    // lines.
    EXPECT_EQ(label->getContentSize(), Size(50, 40));
}

TEST_F(BitmapFontLabelTest, QuadsCarryTheDisplayedColourAndOpacity) {
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    BitmapFontLabel* label = BitmapFontLabel::create("AB", "font/t.fnt");
    parent->addChild(label);
    label->setColor(Color3B{255, 100, 0});
    label->setOpacity(255);

    // Draws the tree again on each call, so it returns the colours after the latest change. Two
    // glyphs with four corners each give eight entries.
    auto cornerColors = [&]() {
        std::vector<Color4B> colors;
        for (const RecordedDraw& draw : drawing.draw(parent))
            for (const Quad& quad : draw.quads)
                for (const QuadVertex* corner : {&quad.bottomLeft, &quad.bottomRight, &quad.topLeft, &quad.topRight})
                    colors.push_back(corner->color);
        return colors;
    };
    // The parent passes its opacity on, so a label at 255 under a parent at 128 is drawn with
    // alpha 128.
    EXPECT_EQ(cornerColors(), std::vector<Color4B>(8, Color4B{255, 100, 0, 128}));
    label->setColor(Color3B{10, 20, 30});
    // Only the parent changes here, yet the label's quads must pick up the new alpha as well as
    // the new colour.
    parent->setOpacity(255);
    EXPECT_EQ(cornerColors(), std::vector<Color4B>(8, Color4B{10, 20, 30, 255}));
}

TEST_F(BitmapFontLabelTest, UnreadableFontLogsAndDrawsNothing) {
    // A font without a common line: the file is found, but its parse fails.
    sandbox.packaged().write("font/bad.fnt", "page id=0 file=t0.png\n");
    struct Case {
        const char* file;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"font/none.fnt", {"LABEL: cannot load font font/none.fnt"}},
        {"font/bad.fnt",
         {"FONT: " + sandbox.packaged().path() + "font/bad.fnt: no common line", "LABEL: cannot load font font/bad.fnt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A capture per case, so each one is compared with its own lines only. The unreadable file
        // logs twice, first the parser's reason with the full path and then the label's own line;
        // the missing file logs just the latter.
        test_support::LogCapture log;
        BitmapFontLabel* label = BitmapFontLabel::create("AB", c.file);
        EXPECT_EQ(log.lines(), c.lines);
        EXPECT_FALSE(label->hasFont());
        // The label exists even without a font: it keeps its text, has size 0 x 0 and draws
        // nothing.
        EXPECT_EQ(label->getString(), "AB");
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
        EXPECT_TRUE(drawing.draw(label).empty());
        label->setString("BA");  // still safe
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
    }
}

TEST_F(BitmapFontLabelTest, MissingPagePictureLeavesOutOnlyItsGlyphs) {
    std::string font = kTwoPageFont;
    const std::string secondPage = "pages/t1.png";
    // Points page 1 at a picture that was never written, while its glyph metrics stay in the font.
    font.replace(font.find(secondPage), secondPage.size(), "gone.png");
    sandbox.packaged().write("font/half.fnt", font);
    test_support::LogCapture log;
    BitmapFontLabel* label = BitmapFontLabel::create("AWA", "font/half.fnt");
    ASSERT_TRUE(label->hasFont());
    EXPECT_EQ(log.linesStartingWith("TEXTURE: file not found:").size(), 1u);
    EXPECT_EQ(label->getPageTexture(1), nullptr);
    // The same 37 as with both pictures, because W still advances the pen though it is not drawn.
    EXPECT_EQ(label->getContentSize(), Size(37, 20));  // the layout does not depend on the pictures
    const std::vector<RecordedDraw>& draws = drawing.draw(label);
    ASSERT_EQ(draws.size(), 1u);
    // The two quads are the A glyphs of page 0; W is left out together with its page.
    EXPECT_EQ(draws[0].quads.size(), 2u);
}

TEST_F(BitmapFontLabelTest, ImageOffsetShiftsWhereGlyphsAreCutFrom) {
    BitmapFontLabel* label = BitmapFontLabel::create("A", "font/t.fnt", 0.f, TextHAlignment::Left, Vec2(4.f, 2.f));
    EXPECT_EQ(label->getImageOffset(), Vec2(4.f, 2.f));
    const std::vector<RecordedDraw>& draws = drawing.draw(label);
    ASSERT_EQ(draws.size(), 1u);
    // The offset moves A's region to (4, 2)..(14, 14) on the 40 x 20 page, so it starts at 4 / 40
    // and 2 / 20 and ends at 14 / 40 and 14 / 20.
    EXPECT_EQ(draws[0].quads[0].topLeft.texCoords, Vec2(0.1f, 0.1f));
    EXPECT_EQ(draws[0].quads[0].bottomRight.texCoords, Vec2(14.f / 40.f, 0.7f));
}

TEST_F(BitmapFontLabelTest, TheGamesNumberFontShowsAPercentage) {
    // Lets the sample's font and its page picture be found by the relative names used below.
    FileUtils::getInstance().addSearchPath(std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/res");
    BitmapFontLabel* label = BitmapFontLabel::create("0.0%", "font/font_uiNums.fnt");
    ASSERT_TRUE(label->hasFont());
    // The summands are the advances of 0, the point, 0 and %, 182 in all; the height is one line
    // of 97.
    EXPECT_EQ(label->getContentSize(), Size(46 + 25 + 46 + 65, 97));
    const std::vector<RecordedDraw>& draws = drawing.draw(label);
    ASSERT_EQ(draws.size(), 1u);
    // One quad per character in text order, so index 1 below is the point.
    ASSERT_EQ(draws[0].quads.size(), 4u);
    // The point sits low on the line: yoffset 59, 22 high, so 97 - 59 - 22 = 16 above the
    // bottom; its outline starts 6 left of the pen, which the first digit moved by 46.
    EXPECT_EQ(draws[0].quads[1].bottomLeft.position, Vec2(40.f, 16.f));
    EXPECT_EQ(draws[0].texture->getContentSize(), Size(683, 97));
}

}  // namespace
