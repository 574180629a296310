/*
 * Checks rasterizeText, which draws a string into an image with a FontFace, and the FontFaceCache
 * that supplies such faces. Since the glyph shapes come from a real font, few exact pixels are
 * expected: the tests compare one raster with another, or the bounds of their inked pixels. The
 * raster helper fills a request and draws with the fixture's face, and inkOf measures the picture
 * it returns. The cache is a singleton shared by the tests, so its checks work with differences
 * and not with absolute counts.
 */
#include "engine/2d/font_text_raster.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "engine/2d/font_face.h"
#include "engine/2d/font_face_cache.h"
#include "engine/platform/file_utils.h"
#include "font_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;

// The bounds of the pixels with any coverage; all -1 when there are none.
struct Ink {
    int left = -1, top = -1, right = -1, bottom = -1;
};

// Rows are scanned from the top, so the first inked row fixes top and the latest one sets bottom.
// Left and right can change on any row and need a real minimum and maximum; a negative left means
// nothing has been found yet.
Ink inkOf(const Image& image) {
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            if (image.pixelAt(x, y).a == 0) continue;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (ink.top < 0) ink.top = y;
            ink.right = std::max(ink.right, x);
            ink.bottom = y;
        }
    }
    return ink;
}

class TextRasterTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so raster can dereference face
    // without a check of its own.
    void SetUp() override { ASSERT_NE(face, nullptr); }

    // Size() is 0 x 0, and a 0 on an axis leaves the box free to fit the text along it.
    TextRaster raster(const std::u32string& text, Size dimensions = Size(),
                      TextHAlignment horizontal = TextHAlignment::Left, TextVAlignment vertical = TextVAlignment::Top,
                      float size = 24.f) {
        TextRasterRequest request;
        request.fontSize = size;
        request.dimensions = dimensions;
        request.horizontal = horizontal;
        request.vertical = vertical;
        return rasterizeText(*face, text, request);
    }

    FontFace* face = FontFaceCache::getInstance().getFace(font_fixture::trueTypeFontPath());
};

TEST_F(TextRasterTest, AutomaticBoxFitsTheWidestLineAndEveryLine) {
    const Size one = raster(U"A").size;
    const Size two = raster(U"AA").size;
    const Size three = raster(U"AAA").size;
    EXPECT_GT(one.width, 0.f);
    EXPECT_GT(two.width, one.width);
    EXPECT_GT(three.width, two.width);
    EXPECT_EQ(one.height, two.height);
    EXPECT_GE(one.height, 24.f);  // a line is at least the font size high

    const Size lines = raster(U"AA\nA").size;
    EXPECT_EQ(lines, Size(two.width, 2.f * one.height));
    // A trailing newline opens a further, empty line: it adds height but no width.
    EXPECT_EQ(raster(U"A\n").size, Size(one.width, 2.f * one.height));
    EXPECT_GT(raster(U"A", Size(), TextHAlignment::Left, TextVAlignment::Top, 48.f).size.width, one.width);

    const TextRaster empty = raster(U"");
    EXPECT_EQ(empty.size, Size(0, 0));
    EXPECT_TRUE(empty.image.isEmpty());
}

TEST_F(TextRasterTest, GlyphsAreWhiteWithCoverageAsAlpha) {
    const TextRaster text = raster(U"H");
    ASSERT_FALSE(text.image.isEmpty());
    EXPECT_EQ(text.image.getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(text.image.getWidth(), int(text.size.width));
    EXPECT_EQ(text.image.getHeight(), int(text.size.height));
    int opaque = 0;
    for (int y = 0; y < text.image.getHeight(); ++y) {
        for (int x = 0; x < text.image.getWidth(); ++x) {
            // The colour must be white on transparent pixels too; coverage shows up in alpha
            // alone.
            const Color4B pixel = text.image.pixelAt(x, y);
            ASSERT_EQ(pixel.r, 255);
            ASSERT_EQ(pixel.g, 255);
            ASSERT_EQ(pixel.b, 255);
            if (pixel.a == 255) ++opaque;
        }
    }
    EXPECT_GT(opaque, 20);  // the stems of the H are fully covered
    EXPECT_EQ(text.image.pixelAt(0, 0).a, 0);  // above the cap height nothing is drawn
}

TEST_F(TextRasterTest, AlignmentMovesTheGlyphsInsideAFixedBox) {
    const Size fitted = raster(U"Hi").size;
    // The left, top raster is the reference, as its ink already includes the glyphs' own bearings.
    // Other alignments may only shift that ink by the spare space, so both edges on each axis are
    // compared and any stretching or cutting would show.
    const Ink leftTop = inkOf(raster(U"Hi", Size(200, 100)).image);
    ASSERT_GE(leftTop.left, 0);
    // Spare space is what the fixed box has beyond the fitted one. Centring uses integer halves: a
    // spare of 175 shifts the ink by 87.
    const int spareX = 200 - int(fitted.width);
    const int spareY = 100 - int(fitted.height);
    struct Case {
        TextHAlignment horizontal;
        TextVAlignment vertical;
        int shiftX, shiftY;
    };
    const std::vector<Case> cases = {
        {TextHAlignment::Center, TextVAlignment::Top, spareX / 2, 0},
        {TextHAlignment::Right, TextVAlignment::Top, spareX, 0},
        {TextHAlignment::Left, TextVAlignment::Center, 0, spareY / 2},
        {TextHAlignment::Left, TextVAlignment::Bottom, 0, spareY},
        {TextHAlignment::Right, TextVAlignment::Bottom, spareX, spareY},
    };
    for (const Case& c : cases) {
        // Packs both enum values into one number, horizontal in the tens and vertical in the
        // units.
        SCOPED_TRACE(int(c.horizontal) * 10 + int(c.vertical));
        const TextRaster moved = raster(U"Hi", Size(200, 100), c.horizontal, c.vertical);
        EXPECT_EQ(moved.size, Size(200, 100));
        const Ink ink = inkOf(moved.image);
        EXPECT_EQ(ink.left, leftTop.left + c.shiftX);
        EXPECT_EQ(ink.right, leftTop.right + c.shiftX);
        EXPECT_EQ(ink.top, leftTop.top + c.shiftY);
        EXPECT_EQ(ink.bottom, leftTop.bottom + c.shiftY);
    }
}

TEST_F(TextRasterTest, LinesAlignOneByOne) {
    // The short line of a right-aligned block ends where the long one ends.
    const TextRaster block = raster(U"HHHH\nH", Size(), TextHAlignment::Right);
    const TextRaster longLine = raster(U"HHHH");
    const int lineHeight = int(longLine.size.height);
    Image secondLine;
    // Copies the pixels from the second line on: skip lineHeight rows of width * 4 bytes each. The
    // assertion below also holds the block to two lines, because initWithRawData needs exactly the
    // bytes for the given size.
    std::vector<uint8_t> rows(block.image.getData().begin() + std::ptrdiff_t(lineHeight) * block.image.getWidth() * 4,
                              block.image.getData().end());
    ASSERT_TRUE(secondLine.initWithRawData(rows, block.image.getWidth(), lineHeight, PixelFormat::RGBA8888));
    // The two pictures can be compared directly because the automatic box of the block is as wide
    // as its longest line, which is longLine.
    EXPECT_EQ(inkOf(secondLine).right, inkOf(longLine.image).right);
    EXPECT_GT(inkOf(secondLine).left, inkOf(longLine.image).left);
}

TEST_F(TextRasterTest, FixedAxesCutTheTextAndFreeAxesStillFit) {
    const Size fitted = raster(U"HHHHHHHH").size;
    // The text is both wider than 30 and higher than 10, yet the size stays as asked; the excess
    // is cut and the box does not grow.
    const TextRaster cut = raster(U"HHHHHHHH", Size(30, 10));
    EXPECT_EQ(cut.size, Size(30, 10));
    EXPECT_EQ(cut.image.getWidth(), 30);
    // One axis is fixed and the other is 0 in each of these two, so the free one must equal the
    // fitted size.
    EXPECT_EQ(raster(U"HHHHHHHH", Size(0, 50)).size, Size(fitted.width, 50));
    EXPECT_EQ(raster(U"HHHHHHHH", Size(40, 0)).size, Size(40, fitted.height));
    // A fixed box with no text is a transparent picture of that size.
    const TextRaster blank = raster(U"", Size(8, 4));
    EXPECT_EQ(blank.size, Size(8, 4));
    EXPECT_EQ(inkOf(blank.image).left, -1);
}

// Zero and negative font sizes yield an empty result, not an error or a blank box.
TEST_F(TextRasterTest, RefusedSizeGivesNothing) {
    for (float size : {0.f, -3.f}) {
        const TextRaster none = raster(U"H", Size(), TextHAlignment::Left, TextVAlignment::Top, size);
        EXPECT_EQ(none.size, Size(0, 0));
        EXPECT_TRUE(none.image.isEmpty());
    }
}

TEST(FontFaceCache, OneFacePerFullPathAndNoneForMissingOrBrokenFiles) {
    test_support::FileSandbox sandbox;
    sandbox.packaged().write("font/game.ttf", font_fixture::trueTypeFontBytes());
    sandbox.packaged().write("font/broken.ttf", "not a font at all");
    FontFaceCache& cache = FontFaceCache::getInstance();

    FontFace* byName = cache.getFace("font/game.ttf");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getName(), sandbox.packaged().path() + "font/game.ttf");
    // The relative name and the full path lead to the same file and must give the same face
    // object; the cache goes by the resolved path.
    EXPECT_EQ(cache.getFace(sandbox.packaged().path() + "font/game.ttf"), byName);
    // Taken after the good font is in, so that the two failures below can be shown to add nothing.
    const std::size_t faces = cache.getFaceCount();

    test_support::LogCapture log;
    EXPECT_EQ(cache.getFace("font/absent.ttf"), nullptr);
    // A missing file is silent in the cache, whereas a file that exists but cannot be opened as a
    // font logs a line.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(cache.getFace("font/broken.ttf"), nullptr);
    EXPECT_EQ(log.linesStartingWith("FONT: FreeType cannot open " + sandbox.packaged().path() + "font/broken.ttf").size(),
              1u);
    EXPECT_EQ(cache.getFaceCount(), faces);  // failures are not kept

    // A font that arrives later is found.
    sandbox.writable().write("font/absent.ttf", font_fixture::trueTypeFontBytes());
    FileUtils::getInstance().addSearchPath(sandbox.writable().path(), true);
    EXPECT_NE(cache.getFace("font/absent.ttf"), nullptr);
}

}  // namespace
